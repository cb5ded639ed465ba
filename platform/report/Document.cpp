#include "Document.h"

namespace report {

int Document::fontIndex(const ReportFont& font)
{
    for (size_t i = 0; i < fonts.size(); ++i)
        if (fonts[i] == font)
            return static_cast<int>(i);
    fonts.push_back(font);
    return static_cast<int>(fonts.size() - 1);
}

int Document::imageIndex(const QImage& image)
{
    for (size_t i = 0; i < images.size(); ++i)
        if (images[i].cacheKey() == image.cacheKey())
            return static_cast<int>(i);
    images.push_back(image);
    return static_cast<int>(images.size() - 1);
}

Page Document::page(int index) const
{
    Page page;
    pages_.read(index, page);
    return page;
}

QString Document::pageText(PageVariable variable, int pageIndex) const
{
    const QString number = QString::number(pageIndex + 1);
    const QString total = complete ? QString::number(pageCount()) : QStringLiteral("?");
    switch (variable) {
    case PageVariable::PageNumber:
        return number;
    case PageVariable::PageCount:
        return total;
    case PageVariable::PageNofM:
        return QStringLiteral("Página %1 de %2").arg(number, total);
    }
    return QString();
}

} // namespace report
