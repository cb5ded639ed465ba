#include "MainStyleRepository.h"

namespace session {

namespace {

StyleFont verdana() { return StyleFont{QStringLiteral("Verdana"), 11, false}; }
StyleFont tahoma(bool bold = false) { return StyleFont{QStringLiteral("Tahoma"), 13, bold}; }

StyleRepository build()
{
    const QColor white(0xFF, 0xFF, 0xFF), black(0, 0, 0), face(0xD4, 0xD0, 0xC8), grey(0x80, 0x80, 0x80),
        even(0xF1, 0xF0, 0xED), steel(0x3A, 0x6E, 0xA5), khaki(0xDE, 0xDE, 0xBC), navy(0x0A, 0x24, 0x6A);

    StyleRepository r;
    r.styles = {
        {QStringLiteral("cxStyle1"), white, black, verdana()},
        {QStringLiteral("cxStyle2"), even, black, verdana()},
        {QStringLiteral("cxStyle3"), white, black, verdana()},
        {QStringLiteral("cxStyle4"), face, black, verdana()},
        {QStringLiteral("cxStyle5"), grey, face, verdana()},
        {QStringLiteral("cxStyle6"), steel, white, verdana()},
        {QStringLiteral("cxStyle7"), khaki, std::nullopt, verdana()},
        {QStringLiteral("cxStyle8"), navy, white, verdana()},
        {QStringLiteral("cxStyle9"), face, black, verdana()},
        {QStringLiteral("cxStyle10"), white, navy, verdana()},
        {QStringLiteral("cxStyle11"), navy, white, verdana()},
        {QStringLiteral("cxStyle12"), face, black, tahoma()},
        {QStringLiteral("cxStyle13"), white, black, tahoma()},
        {QStringLiteral("cxStyle14"), face, black, std::nullopt},
        {QStringLiteral("cxStyle15"), white, black, std::nullopt},
        {QStringLiteral("cxStyle16"), face, black, tahoma()},
        {QStringLiteral("cxStyle17"), grey, face, tahoma()},
        {QStringLiteral("cxStyle18"), steel, white, tahoma(true)},
        {QStringLiteral("cxStyle19"), face, black, tahoma(true)},
        {QStringLiteral("cxStyle20"), navy, white, tahoma()},
        {QStringLiteral("cxStyle21"), face, black, tahoma(true)},
        {QStringLiteral("cxStyle22"), white, navy, tahoma()},
        {QStringLiteral("cxStyle23"), navy, white, tahoma()},
    };

    const std::vector<std::pair<QString, QString>> common = {
        {QStringLiteral("Content"), QStringLiteral("cxStyle1")},
        {QStringLiteral("ContentEven"), QStringLiteral("cxStyle2")},
        {QStringLiteral("ContentOdd"), QStringLiteral("cxStyle3")},
        {QStringLiteral("Footer"), QStringLiteral("cxStyle4")},
        {QStringLiteral("Group"), QStringLiteral("cxStyle5")},
        {QStringLiteral("GroupByBox"), QStringLiteral("cxStyle6")},
        {QStringLiteral("Header"), QStringLiteral("cxStyle7")},
        {QStringLiteral("Inactive"), QStringLiteral("cxStyle8")},
        {QStringLiteral("Indicator"), QStringLiteral("cxStyle9")},
        {QStringLiteral("Preview"), QStringLiteral("cxStyle10")},
        {QStringLiteral("Selection"), QStringLiteral("cxStyle11")},
    };
    auto banded = common;
    banded.emplace_back(QStringLiteral("BandHeader"), QStringLiteral("cxStyle12"));
    r.styleSheets = {
        {QStringLiteral("Default"), QStringLiteral("Windows Standard"), common},
        {QStringLiteral("Default2"), QStringLiteral("Windows Standard"), banded},
    };
    return r;
}

} // namespace

const CxStyle* StyleRepository::style(const QString& name) const
{
    for (const CxStyle& s : styles) {
        if (s.name == name)
            return &s;
    }
    return nullptr;
}

const GridStyleSheet* StyleRepository::styleSheet(const QString& name) const
{
    for (const GridStyleSheet& s : styleSheets) {
        if (s.name == name)
            return &s;
    }
    return nullptr;
}

const StyleRepository& mainStyleRepository()
{
    static const StyleRepository repository = build();
    return repository;
}

const std::array<ImageListInfo, 3>& sessionImageLists()
{
    static const std::array<ImageListInfo, 3> lists = {{
        {QStringLiteral("imageListVeiculos"), 30, 256, 150},
        {QStringLiteral("ImageListCheckListVeiculos"), 30, 256, 150},
        {QStringLiteral("ImageListPneus"), 2, 48, 70},
    }};
    return lists;
}

} // namespace session
