/*
 * Paints the current page of a shared document into a widget whose fixed size follows from page
 * size and scale; a change of page repaints, a change of scale also resizes.
 */
#include "reporting/ReportPageWidget.h"

#include "reporting/GuiReportPainter.h"
#include "reporting/ReportDocument.h"

#include <QPainter>

#include <cmath>

namespace tezra::reporting {

ReportPageWidget::ReportPageWidget(std::shared_ptr<ReportDocument> document, QWidget *parent)
    : QWidget(parent), document_(std::move(document))
{
    // Qt does not erase the background first, so paintEvent() has to cover the whole widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFixedSize(sizeHint());
}

void ReportPageWidget::setPageIndex(int index)
{
    if (index == page_)
        return;
    page_ = index;
    update();
}

void ReportPageWidget::setScale(double pixelsPerTwip)
{
    if (pixelsPerTwip <= 0 || pixelsPerTwip == scale_)
        return;
    scale_ = pixelsPerTwip;
    // sizeHint() reads scale_, so the new scale must be stored before this call.
    setFixedSize(sizeHint());
    update();
}

QSize ReportPageWidget::sizeHint() const
{
    return {std::max(1, int(std::lround(document_->pageWidth() * scale_))),
            std::max(1, int(std::lround(document_->pageHeight() * scale_)))};
}

void ReportPageWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintReportPage(painter, document_->page(page_), document_->pageWidth(), document_->pageHeight(), QRectF(rect()));
}

} // namespace tezra::reporting
