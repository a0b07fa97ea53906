#pragma once

#include <QWidget>

#include <memory>

namespace tezra::reporting {

class ReportDocument;

// Shows one page of a report at a scale, painted by the report painter. Only the page shown
// is laid out and painted; the widget is as large as the page at its scale.
class ReportPageWidget : public QWidget {
    Q_OBJECT
public:
    explicit ReportPageWidget(std::shared_ptr<ReportDocument> document, QWidget *parent = nullptr);

    int pageIndex() const { return page_; }
    void setPageIndex(int index);
    // Pixels per twip; 1/15 shows the page at its natural size on the screen.
    double scale() const { return scale_; }
    void setScale(double pixelsPerTwip);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::shared_ptr<ReportDocument> document_;
    int page_ = 0;
    double scale_ = 1.0 / 15;
};

} // namespace tezra::reporting
