#pragma once

// Helpers of the report engine tests: reading what a generated document
// holds, without drawing it.

#include "platform/report/Document.h"

#include <QStringList>

#include <memory>

namespace report::testing {

// The texts of one page in drawing order (page variables resolved).
inline QStringList pageTexts(const Document& document, int page)
{
    QStringList texts;
    for (const DrawItem& item : document.page(page).items) {
        if (item.kind == DrawItem::Kind::Text)
            texts << item.text;
        else if (item.kind == DrawItem::Kind::PageText)
            texts << document.pageText(item.variable, page);
    }
    return texts;
}

inline QStringList allTexts(const Document& document)
{
    QStringList texts;
    for (int p = 0; p < document.pageCount(); ++p)
        texts << pageTexts(document, p);
    return texts;
}

// The first text item reading `text`, or nullptr.
inline std::unique_ptr<DrawItem> findText(const Document& document, const QString& text, int* page = nullptr)
{
    for (int p = 0; p < document.pageCount(); ++p)
        for (const DrawItem& item : document.page(p).items)
            if (item.kind == DrawItem::Kind::Text && item.text == text) {
                if (page)
                    *page = p;
                return std::make_unique<DrawItem>(item);
            }
    return nullptr;
}

} // namespace report::testing
