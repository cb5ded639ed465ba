#pragma once

#include <QAbstractScrollArea>
#include <QImage>

#include <memory>

namespace report {

class Document;
class Report;
struct GenerationControl;

// Shows a report's pages on screen. produce() generates the pages into the
// viewer, which shows the first page as soon as it is finished while the
// rest are still being made (the event loop runs between pages); hiding the
// viewer cancels a generation in progress. Navigation, zoom and a status
// text as a preview window needs them; print() sends the pages already made
// to the report's printer device (a paper printer when it has none), so
// no event of the report runs again.
class ReportViewer : public QAbstractScrollArea {
    Q_OBJECT
public:
    enum class ZoomSetting { PageWidth, WholePage, Percentage };

    explicit ReportViewer(QWidget* parent = nullptr);
    ~ReportViewer() override;

    void setReport(Report* report); // not owned
    Report* report() const { return report_; }

    void produce();
    void cancel();
    bool isProducing() const { return control_ != nullptr; }
    std::shared_ptr<const Document> document() const { return document_; }

    void firstPage();
    void priorPage();
    void nextPage();
    // The report's last page: while pages are still being made, the viewer
    // follows the newest page until the last one is made (or the generation
    // is cancelled); moving to another page stops following.
    void lastPage();
    // 1-based; a number outside the document shows the nearest page.
    void gotoPage(int pageNo);
    bool isFollowingToLastPage() const { return followToLast_; }
    int absolutePageNo() const { return page_ + 1; }
    int pageCount() const;

    void setZoomSetting(ZoomSetting setting);
    ZoomSetting zoomSetting() const { return zoom_; }
    // Switches the zoom setting to Percentage.
    void setZoomPercentage(int percent);
    int zoomPercentage() const { return percent_; }
    // Resolution the current page is drawn at (96 dpi is 100 %).
    double currentDpi() const;

    QString statusText() const { return status_; }

    void print();

    int deadSpace = 30; // pixels around the page

signals:
    void pageChanged();
    void statusChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void showPage(int index);
    void moveTo(int index); // a move the user asked for
    void setStatus(const QString& text);
    void refreshStatus();
    const QImage& pageImage();
    void updateScrollBars();

    Report* report_ = nullptr;
    std::shared_ptr<Document> document_;
    GenerationControl* control_ = nullptr; // set while producing
    int page_ = 0;
    bool followToLast_ = false;
    ZoomSetting zoom_ = ZoomSetting::PageWidth;
    int percent_ = 100;
    QString status_;
    QImage cache_;
    int cachePage_ = -1;
    double cacheDpi_ = 0;
    bool cacheComplete_ = false;
};

} // namespace report
