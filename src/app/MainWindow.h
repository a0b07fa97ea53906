#pragma once

#include "base/FolderLock.h"
#include "services/CurrentExamState.h"
#include "services/DataStore.h"
#include "services/FileDialogClass.h"
#include "services/GeneralSettings.h"
#include "services/MainServices.h"
#include "services/ProgressDisplay.h"
#include "lists/ListSortOrder.h"

#include <QMainWindow>
#include <QPointer>

#include <functional>

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QToolBar;

namespace tezra::exams {
class ExamSelectorFrame;
}
namespace tezra::lists {
class ListMenuFrame;
}
namespace tezra::sheets {
class AnswerKeyFrame;
class SheetEditorFrame;
}

namespace tezra::app {

class GeneralSettingsWindow;
class ProgressFrame;

// The main window: menus, toolbar, caption, status line, the two exam modes, the frames
// that the subsystems show in place, the menu lock and the progress display.
class MainWindow : public QMainWindow, public MainServices {
    Q_OBJECT
public:
    explicit MainWindow(QString programFolder, QWidget *parent = nullptr);
    ~MainWindow() override;

    // The start sequence. Returns false when a database or a required table is missing; the
    // message has then been shown and the program ended.
    bool Form_Load();
    // The first activation: the login, then the multi-course mode. Runs once; main() starts
    // it as soon as the window is shown.
    void firstActivation();
    // Replaces the login for tests: returns true for a successful login.
    void setLoginStep(std::function<bool()> step) { loginStep_ = std::move(step); }

    // MainServices
    ExamMode mode() const override;
    void lockMainMenus() override;
    void unlockMainMenus() override;
    bool menusLocked() const override;
    void updateCaption() override;
    void setStatusText(const QString &text) override;
    void repaintToolbar() override;
    void setListSortChoices(const QString &multiCourse, const QString &singleCourse) override;
    DataStore &store() override { return store_; }
    CurrentExamState &examState() override { return examState_; }
    const GeneralSettings &settings() const override { return settings_; }
    QString programFolder() const override { return folder_; }
    QString readerProgramCommand() const override;
    ProgressDisplay &progressDisplay() override { return progressDisplay_; }

    // The progress display (Frame5): its step count and the three operations on it.
    ProgressState &progress() { return progress_; }
    void startProgressDisplay();
    void showProgressPercent();
    void hideProgressDisplay();

    clsDialog &fileDialog() override { return fileDialog_; }

    void setSettings(const GeneralSettings &s) { settings_ = s; }
    QString statusText() const;
    QString listSortChoiceMulti() const;
    QString listSortChoiceSingle() const;
    // The list menu of a mode (Frame3, Frame9) and the sort order both of them set.
    lists::ListMenuFrame *listMenu(ExamMode m) const { return m == ExamMode::Multi ? listMenuMulti_ : listMenuSingle_; }
    const lists::ListSortOrder &listSortOrder() const { return listSortOrder_; }
    // Places a frame at a position given in twips from the top left of the client area (the
    // toolbar included).
    void placeFrame(QWidget *frame, int leftTwips, int topTwips);
    exams::ExamSelectorFrame *selectorFrame() const { return selector_; }
    ProgressFrame *progressFrame() const { return progressFrame_; }
    // The answer-key frame of a mode (Frame1, Frame8).
    sheets::AnswerKeyFrame *keyFrame(ExamMode m) const { return m == ExamMode::Multi ? keyFrameMulti_ : keyFrameSingle_; }
    sheets::SheetEditorFrame *sheetFrame() const { return sheetFrame_; }
    GeneralSettingsWindow *settingsWindow() const;

public slots:
    void OSS_Click();
    void dbs_Click();
    void sinavdegis_Click();
    void sinavsil_Click();
    void gensab_Click();
    void dosduz_Click();
    void cikis_Click();
    void grupgir_Click();
    void cevap_Click();
    void sabit_Click() override;
    void optik_Click();
    void kontrol_Click();
    void degerlendirme_Click();
    void karneliste_Click();
    void fre1_Click();
    void showFrekansReport();
    void Toolbar1_ButtonClick(const QString &key);
    void toggleFullScreen();

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildMenus();
    void buildToolbar();
    void buildStatusBar();
    void setModeColour();
    void enterMode(ExamMode entered);
    void updateFullScreenTooltip();
    bool hasFocusItself() const;
    void handFocusOnFrom(QWidget *frame);
    QAction *addToolbarButton(const QString &key, const QString &tooltip, int picture);

    QString folder_;
    // Held shared from the start to the end of the program (file maintenance of another
    // program on this folder is then refused); maintenance here takes it alone.
    FolderLock folderLock_;
    DataStore store_;
    CurrentExamState examState_;
    GeneralSettings settings_;
    // The path of the reader file chosen last: "&Kontrol" of the multi-course mode and the
    // evaluations set it, the sheet frame writes back into it. Empty at start-up.
    QString readerFilePath_;
    ProgressState progress_;
    // The progress display as the features see it: the main window's Frame5.
    class MainProgressDisplay final : public ProgressDisplay {
    public:
        explicit MainProgressDisplay(MainWindow &w) : w_(w) {}
        ProgressState &state() override { return w_.progress(); }
        void start() override { w_.startProgressDisplay(); }
        void showPercent() override { w_.showProgressPercent(); }
        void hide() override { w_.hideProgressDisplay(); }

    private:
        MainWindow &w_;
    };
    MainProgressDisplay progressDisplay_{*this};
    clsDialog fileDialog_;
    bool ilkgecis_ = false;
    // Esc was pressed while the window itself had the focus; only its release ends the program.
    bool escapePressedHere_ = false;
    std::function<bool()> loginStep_;

    QWidget *client_ = nullptr;
    QMenu *sinav_ = nullptr;
    QMenu *bilgi_ = nullptr;
    QMenu *raporlar1_ = nullptr;
    QAction *oss_ = nullptr;
    QAction *dbs_ = nullptr;
    QToolBar *toolbar_ = nullptr;
    QAction *fullScreenButton_ = nullptr;
    QLabel *staLabel_ = nullptr;
    QLabel *versionLabel_ = nullptr;
    exams::ExamSelectorFrame *selector_ = nullptr;
    ProgressFrame *progressFrame_ = nullptr;
    sheets::AnswerKeyFrame *keyFrameMulti_ = nullptr;
    sheets::AnswerKeyFrame *keyFrameSingle_ = nullptr;
    sheets::SheetEditorFrame *sheetFrame_ = nullptr;
    QPointer<GeneralSettingsWindow> settingsWindow_;
    lists::ListSortOrder listSortOrder_;
    lists::ListMenuFrame *listMenuMulti_ = nullptr;
    lists::ListMenuFrame *listMenuSingle_ = nullptr;
};

} // namespace tezra::app
