/*
 * Opens one table on its own connection, lists it in a modal grid and turns the operator's choice
 * into a row number. Data runs from the data control through its recordset and the table model to
 * the view. The view's current index is the one record of where the operator stands: arrows,
 * clicks and the first showing change it, its change signal redraws the caption, and done() copies
 * it into chosen_. showModal() runs this whole course and returns that number.
 */
#include "sheets/SheetGridDialog.h"

#include "sheets/SheetLayout.h"

#include "base/UserInterface.h"
#include "data/Recordset.h"
#include "services/DataStore.h"
#include "services/MainServices.h"
#include "sheets/SheetTableModel.h"
#include "widgets/GuiFonts.h"
#include "widgets/GuiModeColours.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace tezra::sheets {

SheetGridDialog::SheetGridDialog(MainServices &services, ExamMode mode, QWidget *owner, const QVariant &position)
    : QDialog(owner, Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint), startPosition_(position),
      osgecici_(services.programFolder(), files::modeDatabase(mode),
                QStringLiteral("OSGECICI"))
{
    setObjectName(mode == ExamMode::Multi ? QStringLiteral("FrmGrid") : QStringLiteral("FrmGridD"));
    setWindowTitle(QStringLiteral("Son Kontrol"));
    setModal(true);
    const QColor colour = mode == ExamMode::Multi ? QColor(0x80, 0x80, 0x80) : modeColour(ExamMode::Single);
    QPalette p = palette();
    p.setColor(QPalette::Window, colour);
    setPalette(p);
    setAutoFillBackground(true);
    resize(twips(7770), twips(4515));

    // OSGECICI of the program folder's database, on the window's own connection.
    osgecici_.refresh().ignore();
    // The recordset can be null here, so it is tested before use; the model below takes the
    // pointer as it is.
    if (data::Recordset *rs = osgecici_.recordset())
        rs->setWholeTableReads(false);

    model_ = new SheetTableModel(osgecici_.recordset(), gridColumns(mode), this);
    grid_ = new QTableView(this);
    grid_->setObjectName(QStringLiteral("grdDataGrid"));
    grid_->setModel(model_);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setWordWrap(false);
    grid_->setFont(fixedFont(9));
    grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 6);
    grid_->horizontalHeader()->setStretchLastSection(false);
    // Fixed widths: the view never measures the contents of every row.
    const QFontMetrics metrics(grid_->font());
    const QList<GridColumn> columns = gridColumns(mode);
    for (int c = 0; c < columns.size(); ++c) {
        const QString &field = columns.at(c).field;
        const SheetLayout &sheet = sheetLayout(mode);
        // Width in characters: the answers' width for the answer field and E_CevFen, the name's
        // width for the name, 11 for the rest.
        const int characters = field == sheet.answers().fieldName() || field == QStringLiteral("E_CevFen")
                                   ? sheet.answers().width
                                   : (field == sheet.name().fieldName() ? sheet.name().width : 11);
        // The wider of caption and contents wins. With a caption of 60 pixels, an "M" of 7 and 11
        // characters, that is max(76, 89) = 89.
        grid_->setColumnWidth(c, std::max(metrics.horizontalAdvance(columns.at(c).caption) + 16,
                                          metrics.horizontalAdvance(QLatin1Char('M')) * characters + 12));
    }

    auto *strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("picButtons"));
    strip->setFixedHeight(twips(300) + 6);
    auto *stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(twips(120), 2, 0, 2);
    auto *select = new QPushButton(QStringLiteral("&Seç"), strip);
    select->setObjectName(QStringLiteral("cmdClose"));
    select->setFixedWidth(twips(975));
    stripLayout->addWidget(select);
    stripLayout->addStretch(1);

    auto *navigator = new QWidget(this);
    navigator->setObjectName(QStringLiteral("datPrimaryRS"));
    navigator->setFixedHeight(twips(345));
    auto *navLayout = new QHBoxLayout(navigator);
    navLayout->setContentsMargins(0, 0, 0, 0);
    navLayout->setSpacing(0);
    // Each arrow is given a function from the current row to the wanted one; setCurrentPosition()
    // does the clamping. The buttons enter the layout in the order of the calls, which is why the
    // caption is added between the second and the third.
    auto arrow = [&](const QString &text, const QString &name, auto target) {
        auto *b = new QPushButton(text, navigator);
        b->setObjectName(name);
        b->setFocusPolicy(Qt::NoFocus);
        b->setFixedWidth(twips(360));
        connect(b, &QPushButton::clicked, this, [this, target] { setCurrentPosition(target(currentPosition())); });
        navLayout->addWidget(b);
    };
    // Counted once and copied into the last two arrows. On an empty table it is -1, which does no
    // harm because setCurrentPosition() returns at once without rows.
    const int last = model_->rowCount() - 1;
    arrow(QStringLiteral("|<"), QStringLiteral("datPrimaryRS_first"), [](int) { return 0; });
    arrow(QStringLiteral("<"), QStringLiteral("datPrimaryRS_previous"), [](int at) { return std::max(0, at - 1); });
    caption_ = new QLabel(navigator);
    caption_->setObjectName(QStringLiteral("datPrimaryRS_caption"));
    caption_->setAlignment(Qt::AlignCenter);
    caption_->setAutoFillBackground(true);
    navLayout->addWidget(caption_, 1);
    arrow(QStringLiteral(">"), QStringLiteral("datPrimaryRS_next"), [last](int at) { return std::min(last, at + 1); });
    arrow(QStringLiteral(">|"), QStringLiteral("datPrimaryRS_last"), [last](int) { return last; });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(grid_, 1);
    layout->addWidget(strip);
    layout->addWidget(navigator);

    connect(select, &QPushButton::clicked, this, &SheetGridDialog::cmdClose_Click);
    connect(grid_, &QTableView::doubleClicked, this, &SheetGridDialog::cmdClose_Click);
    // setModel() gives the view a new selection model, so this connection has to come after it; a
    // later setModel() would leave the caption without its signal.
    connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { datPrimaryRS_Reposition(); });
    if (model_->rowCount() > 0)
        setCurrentPosition(0);
    // An empty table sends no change of row, so the caption is set once directly.
    datPrimaryRS_Reposition();
}

SheetGridDialog::~SheetGridDialog()
{
    // The view and the model are children, deleted by the base class only after the member
    // osgecici_ is gone. Detaching the model first keeps the view from asking it for rows whose
    // recordset no longer exists.
    grid_->setModel(nullptr);
}

int SheetGridDialog::showModal(MainServices &services, ExamMode mode, QWidget *owner, const QVariant &position)
{
    SheetGridDialog grid(services, mode, owner, position);
    if (!grid.osgecici_.isOpen()) {
        // The table cannot be opened; the window shows no rows.
        ui().message(QStringLiteral("Bu sınav değerlendirilmemiş"));
    }
    grid.setWindowState(grid.windowState() | Qt::WindowMaximized);
    // Blocks until the window closes. The result code is ignored, since "Seç", Escape and the
    // title bar's close button all count alike.
    grid.exec();
    return grid.chosenPosition();
}

int SheetGridDialog::currentPosition() const
{
    if (model_->rowCount() == 0)
        return -1;
    // A table with rows but no current index counts as standing on row 0.
    const QModelIndex current = grid_->currentIndex();
    return current.isValid() ? current.row() : 0;
}

void SheetGridDialog::setCurrentPosition(int position)
{
    const int rows = model_->rowCount();
    // Must come before the clamp: without rows the upper bound would be -1, below the lower one,
    // which std::clamp does not allow.
    if (rows == 0)
        return;
    // With 40 rows, position 55 becomes 39 and -1 becomes 0.
    const int row = std::clamp(position, 0, rows - 1);
    // Keeps the current column, so that moving between rows does not scroll sideways; without a
    // current index the column is -1 and becomes 0.
    const int column = std::max(0, grid_->currentIndex().column());
    grid_->setCurrentIndex(model_->index(row, column));
    grid_->scrollTo(model_->index(row, column));
}

QString SheetGridDialog::navigatorCaption() const
{
    return caption_->text();
}

void SheetGridDialog::datPrimaryRS_Reposition()
{
    const int at = currentPosition();
    caption_->setText(at >= 0 ? QStringLiteral("Record: %1").arg(at + 1) : QString());
}

void SheetGridDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A window can be shown more than once; only the first time may move the row, or the
    // operator's place would be lost.
    if (activated_)
        return;
    // At the first showing, the row the editor stood on; a position that names no row becomes
    // the nearest one (the first for an empty value or -1, the last past the end).
    activated_ = true;
    setCurrentPosition(startPosition_.isValid() && !startPosition_.isNull() ? startPosition_.toInt() : 0);
}

void SheetGridDialog::cmdClose_Click()
{
    // QDialog turns a close into reject(), which calls done(), where the position is taken.
    close();
}

void SheetGridDialog::done(int result)
{
    // However the window closes, it hands back the position of its current row.
    if (!unloaded_) {
        // Only the first call records the position; a repeated one leaves chosen_ alone.
        unloaded_ = true;
        chosen_ = currentPosition();
    }
    QDialog::done(result);
}

} // namespace tezra::sheets
