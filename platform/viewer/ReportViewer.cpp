#include "ReportViewer.h"

#include "platform/printer/PaperPrinter.h"
#include "platform/report/Document.h"
#include "platform/report/PageRenderer.h"
#include "platform/report/Report.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>

namespace report {
namespace {
constexpr double kMmPerInch = 25.4;
constexpr double kScreenDpi = 96.0;
constexpr int kRefreshMs = 100; // how often the screen catches up while producing
} // namespace

ReportViewer::ReportViewer(QWidget* parent) : QAbstractScrollArea(parent)
{
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setSingleStep(20);
}

ReportViewer::~ReportViewer()
{
    cancel();
}

void ReportViewer::setReport(Report* report)
{
    cancel();
    report_ = report;
    document_.reset();
    page_ = 0;
    cachePage_ = -1;
    viewport()->update();
}

void ReportViewer::produce()
{
    if (!report_ || control_)
        return;
    auto document = std::make_shared<Document>();
    document_ = document;
    page_ = 0;
    followToLast_ = false;
    cachePage_ = -1;

    GenerationControl control;
    QPointer<ReportViewer> self(this);
    QElapsedTimer sinceRefresh;
    sinceRefresh.start();
    control.pageDone = [&](const Document& d) {
        if (!self) {
            control.cancelRequested = true;
            return;
        }
        if (d.pageCount() > 1 && sinceRefresh.elapsed() < kRefreshMs)
            return;
        sinceRefresh.restart();
        setStatus(tr("Gerando página %1").arg(d.pageCount()));
        if (d.pageCount() == 1) {
            updateScrollBars();
            emit pageChanged();
        }
        if (followToLast_)
            showPage(d.pageCount() - 1);
        viewport()->update();
        QCoreApplication::processEvents();
    };
    control_ = &control;
    try {
        report_->generateInto(*document, &control);
    } catch (...) {
        if (self) {
            control_ = nullptr;
            followToLast_ = false;
            setStatus(tr("Geração interrompida por erro"));
        }
        throw;
    }
    if (!self)
        return;
    control_ = nullptr;
    cachePage_ = -1;
    if (followToLast_) {
        followToLast_ = false;
        showPage(pageCount() - 1);
    }
    updateScrollBars();
    refreshStatus();
    viewport()->update();
}

void ReportViewer::cancel()
{
    if (control_)
        control_->cancelRequested = true;
}

int ReportViewer::pageCount() const
{
    return document_ ? document_->pageCount() : 0;
}

void ReportViewer::firstPage() { moveTo(0); }
void ReportViewer::priorPage() { moveTo(page_ - 1); }
void ReportViewer::nextPage() { moveTo(page_ + 1); }
void ReportViewer::gotoPage(int pageNo) { moveTo(pageNo - 1); }

void ReportViewer::lastPage()
{
    // The last page made so far is not the report's last while the rest
    // is still being made.
    if (control_)
        followToLast_ = true;
    showPage(pageCount() - 1);
}

void ReportViewer::moveTo(int index)
{
    followToLast_ = false;
    showPage(index);
}

void ReportViewer::showPage(int index)
{
    const int count = pageCount();
    if (count == 0)
        return;
    index = std::clamp(index, 0, count - 1);
    if (index == page_)
        return;
    page_ = index;
    updateScrollBars();
    viewport()->update();
    if (!control_)
        refreshStatus();
    emit pageChanged();
}

void ReportViewer::setZoomSetting(ZoomSetting setting)
{
    zoom_ = setting;
    updateScrollBars();
    viewport()->update();
}

void ReportViewer::setZoomPercentage(int percent)
{
    percent_ = std::max(1, percent);
    setZoomSetting(ZoomSetting::Percentage);
}

double ReportViewer::currentDpi() const
{
    const QSizeF mm = document_ && document_->pageSize.isValid() ? document_->pageSize
        : report_ ? report_->page.pageSize() : QSizeF(210, 297);
    const double widthInches = mm.width() / kMmPerInch;
    const double heightInches = mm.height() / kMmPerInch;
    const double availableWidth = std::max(1, viewport()->width() - 2 * deadSpace);
    const double availableHeight = std::max(1, viewport()->height() - 2 * deadSpace);
    switch (zoom_) {
    case ZoomSetting::PageWidth:
        return availableWidth / widthInches;
    case ZoomSetting::WholePage:
        return std::min(availableWidth / widthInches, availableHeight / heightInches);
    case ZoomSetting::Percentage:
        break;
    }
    return kScreenDpi * percent_ / 100.0;
}

void ReportViewer::print()
{
    if (!report_ || !document_ || document_->pageCount() == 0)
        return;
    if (!report_->printerDevice)
        paperPrinter(*report_);
    report_->outputToPrinter(*document_);
}

void ReportViewer::setStatus(const QString& text)
{
    if (text == status_)
        return;
    status_ = text;
    emit statusChanged();
}

void ReportViewer::refreshStatus()
{
    if (!document_)
        return;
    if (document_->cancelled)
        setStatus(tr("Geração cancelada: %1 páginas").arg(document_->pageCount()));
    else
        setStatus(tr("Página %1 de %2").arg(page_ + 1).arg(document_->pageCount()));
}

const QImage& ReportViewer::pageImage()
{
    const double dpi = currentDpi();
    const bool complete = document_->complete;
    if (cachePage_ != page_ || std::abs(cacheDpi_ - dpi) > 1e-9 || cacheComplete_ != complete) {
        cache_ = renderPage(*document_, page_, dpi);
        cachePage_ = page_;
        cacheDpi_ = dpi;
        cacheComplete_ = complete;
    }
    return cache_;
}

void ReportViewer::updateScrollBars()
{
    if (!document_ || document_->pageCount() == 0) {
        horizontalScrollBar()->setRange(0, 0);
        verticalScrollBar()->setRange(0, 0);
        return;
    }
    const double dpi = currentDpi();
    const QSizeF mm = document_->pageSize;
    const int width = qRound(mm.width() / kMmPerInch * dpi) + 2 * deadSpace;
    const int height = qRound(mm.height() / kMmPerInch * dpi) + 2 * deadSpace;
    horizontalScrollBar()->setRange(0, std::max(0, width - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    verticalScrollBar()->setRange(0, std::max(0, height - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
}

void ReportViewer::paintEvent(QPaintEvent*)
{
    if (!document_ || page_ >= document_->pageCount())
        return;
    const QImage& image = pageImage();
    QPainter painter(viewport());
    const int x = image.width() + 2 * deadSpace <= viewport()->width()
        ? (viewport()->width() - image.width()) / 2
        : deadSpace - horizontalScrollBar()->value();
    const int y = deadSpace - verticalScrollBar()->value();
    painter.drawImage(x, y, image);
}

void ReportViewer::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void ReportViewer::hideEvent(QHideEvent* event)
{
    cancel();
    QAbstractScrollArea::hideEvent(event);
}

} // namespace report
