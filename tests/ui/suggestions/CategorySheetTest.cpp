/*
 * Draws one sheet for the light and one for the dark appearance, with a row for each category, and
 * saves both as images in the screenshot folder for a person to look at. While drawing, it checks
 * by itself that the symbol shows the category's colour as resolved for that appearance. Whether
 * the result reads well is left to the eye.
 */
#include "SuggestionsTestSupport.h"

#include "ui/suggestions/AppCategory.h"

#include "platform/gui/Appearance.h"
#include "platform/gui/Symbols.h"
#include "platform/gui/SystemFont.h"

#include <QDir>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Every category's symbol in its accent colour beside its title, in both appearances, so a
// person can see that the drawings and colours read well. Also checks that every symbol is
// drawn in the category's colour.
TEST(CategorySheetTest, SymbolsInTheirColours)
{
    for (const Appearance::Scheme scheme : {Appearance::Scheme::Light, Appearance::Scheme::Dark}) {
        const QPalette palette = Appearance::standardPalette(scheme);
        const QList<AppCategory> categories = AppCategory::allCases();
        const int rowHeight = 36;
        // Fourteen rows of 36 pixels and a margin of 4 above and below give a height of 512.
        QImage sheet(260, rowHeight * int(categories.size()) + 8, QImage::Format_ARGB32_Premultiplied);
        sheet.fill(palette.color(QPalette::Window));
        QPainter painter(&sheet);
        painter.setFont(SystemFont::font(SystemFont::TextStyle::Body));
        for (qsizetype i = 0; i < categories.size(); ++i) {
            const AppCategory category = categories.at(i);
            const QColor color = SystemColors::resolve(category.color(), palette);
            const QImage symbol = Symbols::pixmap(category.icon(), 24, color).toImage();
            // Smoothed edges blend the colour away, so one fully opaque pixel of exactly this
            // colour is enough, and the search stops there.
            bool painted = false;
            for (int y = 0; y < symbol.height() && !painted; ++y)
                for (int x = 0; x < symbol.width() && !painted; ++x)
                    painted = symbol.pixelColor(x, y).alpha() == 255 &&
                              symbol.pixelColor(x, y).rgb() == color.rgb();
            EXPECT_TRUE(painted) << category.rawValue().toStdString();
            const int top = 4 + rowHeight * int(i);
            // An offset of 6 centres the 24 pixel symbol in its row of 36.
            painter.drawImage(QPoint(10, top + 6), symbol);
            painter.setPen(palette.color(QPalette::WindowText));
            painter.drawText(QRect(46, top, 200, rowHeight), Qt::AlignVCenter, category.title());
        }
        painter.end();
        QDir().mkpath(TestEnvironment::screenshotFolder());
        const QString path = TestEnvironment::screenshotFolder() + u"/suggestions-categories-"_s +
                             (scheme == Appearance::Scheme::Dark ? u"dark"_s : u"light"_s) + u".png"_s;
        ASSERT_TRUE(sheet.save(path)) << path.toStdString();
    }
}

} // namespace
