// The small cells of the classic tables: the row view's inset selection, the text fields'
// placeholders and the tab cell.

#include "BulkTestSupport.h"

#include "ui/classic/ClassicColors.h"
#include "ui/classic/VKBulkTextFieldCell.h"
#include "ui/classic/VKMainTextFieldCell.h"
#include "ui/classic/VKTabCell.h"
#include "ui/classic/VKTableRowView.h"

#include "engine/VKTabModel.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Paints onto a transparent image, so a pixel that the widget leaves alone keeps alpha 0.
// DrawChildren is passed without DrawWindowBackground; with that flag the palette's window colour
// could fill the image, and untouched pixels could no longer be told apart.
QImage rendered(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

TEST(ClassicCellsTest, RowSelectionIsAnInsetRoundedRectangle)
{
    VKTableRowView row(10, 4);
    row.resize(300, 44);
    row.setSelected(true);
    const QImage image = rendered(row);
    const QColor fill = VKTableRowView::selectionColor();

    struct Probe
    {
        QPoint pixel;
        bool inside;
        const char* what;
    };
    // With insets of 10 and 4, a row of 300 by 44 leaves x 10 to 289 and y 4 to 39 for the
    // selection, so the edge probes sit in pairs on either side of each border. The rounding at
    // the top left is a circle of radius 14 around (24, 18): the centre of pixel (12, 6) is 11.5
    // away on both axes, about 16.3 in all, so it stays clear, while (24, 6) lies where the
    // straight top edge begins.
    const QList<Probe> probes{
        {{150, 22}, true, "middle"},
        {{10, 22}, true, "left edge"},
        {{289, 22}, true, "right edge"},
        {{150, 4}, true, "top edge"},
        {{150, 39}, true, "bottom edge"},
        {{9, 22}, false, "left inset"},
        {{290, 22}, false, "right inset"},
        {{150, 3}, false, "top inset"},
        {{150, 40}, false, "bottom inset"},
        {{12, 6}, false, "rounded away at the top left (radius 14)"},
        {{24, 6}, true, "inside the top left rounding"},
        {{287, 37}, false, "rounded away at the bottom right"},
    };
    for (const Probe& probe : probes) {
        const QColor pixel = image.pixelColor(probe.pixel);
        if (probe.inside) {
            // Premultiplied 8-bit pixels round a translucent colour when it is stored and again
            // when it is read back, hence a tolerance here and an exact zero for the pixels
            // outside.
            EXPECT_NEAR(pixel.alphaF(), fill.alphaF(), 0.02) << probe.what;
            EXPECT_NEAR(pixel.redF(), fill.redF(), 0.03) << probe.what;
            EXPECT_NEAR(pixel.blueF(), fill.blueF(), 0.03) << probe.what;
        } else {
            EXPECT_EQ(pixel.alpha(), 0) << probe.what;
        }
    }
    EXPECT_EQ(VKTableRowView::selectionRect(QRectF(0, 0, 300, 44), 10, 4), QRectF(10, 4, 280, 36));

    row.setSelectionHighlightStyle(VKTableRowView::SelectionHighlightStyle::None);
    const QImage none = rendered(row);
    EXPECT_EQ(none.pixelColor(150, 22).alpha(), 0) << "the style none draws nothing";

    // Regular comes back first, so that the blank image below is due to the selection state and
    // not to the style left from the step above.
    row.setSelectionHighlightStyle(VKTableRowView::SelectionHighlightStyle::Regular);
    row.setSelected(false);
    EXPECT_EQ(rendered(row).pixelColor(150, 22).alpha(), 0) << "an unselected row draws nothing";
}

TEST(ClassicCellsTest, TextFieldPlaceholdersTakeTheirFontAndColourWhenLoaded)
{
    struct Case
    {
        const char* what;
        std::function<ClassicTextFieldCell*()> make;
        int weight;
        QColor color;
    };
    // The colours are compared exactly. An alpha of 0.60199 is about 153.5 of 255, between two
    // 8-bit steps, so a colour built from whole numbers would not match the first case.
    const QList<Case> cases{
        {"bulk", [] { return new VKBulkTextFieldCell; }, QFont::Normal,
         QColor::fromRgbF(160 / 255.0f, 210 / 255.0f, 250 / 255.0f, 0.60199f)},
        {"main", [] { return new VKMainTextFieldCell; }, QFont::Medium,
         QColor::fromRgbF(190 / 255.0f, 220 / 255.0f, 1.0f, 1.0f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<ClassicTextFieldCell> field(c.make());
        field->setPlaceholderText(u"App Name"_s);
        EXPECT_NE(field->placeholderAttributedString().color, c.color) << "nothing until it is loaded";

        field->awakeFromNib();
        const ClassicTextFieldCell::AttributedPlaceholder placeholder = field->placeholderAttributedString();
        EXPECT_EQ(placeholder.string, u"App Name"_s);
        EXPECT_EQ(placeholder.font.pixelSize(), 12);
        EXPECT_EQ(placeholder.font.weight(), c.weight);
        EXPECT_EQ(placeholder.color, c.color);
        // Qt paints a placeholder from the palette, and the Inactive group serves windows that are
        // not active, where a colour set for the Active group alone would be lost.
        EXPECT_EQ(field->palette().color(QPalette::Inactive, QPalette::PlaceholderText), c.color);

        std::unique_ptr<ClassicTextFieldCell> unset(c.make());
        unset->awakeFromNib();
        const ClassicTextFieldCell::AttributedPlaceholder empty = unset->placeholderAttributedString();
        EXPECT_TRUE(empty.string.isEmpty());
        EXPECT_FALSE(empty.string.isNull()) << "an empty text, not none";
        EXPECT_EQ(empty.color, c.color);
        EXPECT_EQ(empty.font.pixelSize(), 12);
    }
}

TEST(ClassicCellsTest, TabCellFollowsTheFieldLetterByLetter)
{
    TestEnvironment::resetHome();
    auto tab = VKTabModel::initWithUrlString(u"https://mail.example.com"_s);
    QObject controller;
    VKTabCell cell;
    cell.setTab(tab);
    cell.setController(&controller);
    cell.setRow(0);
    cell.setupCell();
    cell.configure(u"Tab 1"_s);
    cell.show();

    EXPECT_EQ(cell.urlField()->text(), u"https://mail.example.com"_s);
    EXPECT_EQ(cell.titleLabel()->text(), u"Tab 1"_s);
    // isHidden reports the button's own hidden flag; isVisible would also be false just because a
    // parent is not shown.
    EXPECT_TRUE(cell.removeButton()->isHidden()) << "the first tab cannot be removed";
    EXPECT_EQ(cell.controller(), &controller);

    cell.urlField()->clear();
    QStringList seen;
    // The slot reads the model and not the field, so the list proves that the tab is already up to
    // date when textEdited reaches this slot. A cell that stored the address only when editing
    // ended would leave stale entries here.
    QObject::connect(cell.urlField(), &QLineEdit::textEdited, [&] { seen << tab->tabUrlString(); });
    QTest::keyClicks(cell.urlField(), u"a.io"_s);
    EXPECT_EQ(seen, (QStringList{u"a"_s, u"a."_s, u"a.i"_s, u"a.io"_s}));
    EXPECT_EQ(tab->tabUrlString(), u"a.io"_s);

    // Changing the row after setup takes effect without another setupCell: the button appears, and
    // its tag carries the row, 2.
    cell.setRow(2);
    EXPECT_FALSE(cell.removeButton()->isHidden());
    EXPECT_EQ(cell.removeButton()->property("tag").toInt(), 2);
    cell.removeButton()->click();
    EXPECT_EQ(tab->tabUrlString(), u"a.io"_s) << "the cell's remove action does nothing";

    VKTabCell empty;
    empty.setTab(std::make_shared<VKTabModel>());
    empty.setupCell();
    EXPECT_TRUE(empty.urlField()->text().isEmpty());
}

TEST(ClassicCellsTest, Screenshots)
{
    TestEnvironment::resetHome();
    const auto tab = VKTabModel::initWithUrlString(u"https://calendar.example.com"_s);
    inBothAppearances([&tab](const QString& scheme) {
        QWidget panel;
        panel.setAutoFillBackground(true);
        QPalette colours = panel.palette();
        colours.setColor(QPalette::Window, ClassicColors::mainColor(QApplication::palette()));
        colours.setColor(QPalette::WindowText, Qt::white);
        colours.setColor(QPalette::Base, QColor(255, 255, 255, 22));
        colours.setColor(QPalette::Text, Qt::white);
        panel.setPalette(colours);
        auto* layout = new QVBoxLayout(&panel);
        layout->setContentsMargins(0, 8, 0, 8);
        auto* selected = new VKTableRowView(10, 4);
        selected->setSelected(true);
        selected->setFixedHeight(44);
        auto* bulk = new VKBulkTextFieldCell;
        bulk->setPlaceholderText(u"App Name"_s);
        bulk->awakeFromNib();
        selected->setCell(bulk);
        layout->addWidget(selected);
        auto* plain = new VKTableRowView(10, 4);
        plain->setFixedHeight(44);
        auto* main = new VKMainTextFieldCell;
        main->setPlaceholderText(u"Address"_s);
        main->awakeFromNib();
        plain->setCell(main);
        layout->addWidget(plain);
        auto* tabCell = new VKTabCell;
        tabCell->setTab(tab);
        // Row 0 would hide the remove button, so the cell takes row 1 to have it in the picture.
        tabCell->setRow(1);
        tabCell->setupCell();
        tabCell->configure(u"Tab 2"_s);
        layout->addWidget(tabCell);
        panel.resize(360, 150);
        panel.show();
        // Lets the posted layout and paint events run, so that the grab sees the widgets at their
        // final sizes.
        QCoreApplication::processEvents();
        saveScreenshot(grabbed(&panel), u"cells-"_s + scheme);
    });
}

} // namespace
