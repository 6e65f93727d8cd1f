#include "ClassicCheckRow.h"

#include "ClassicText.h"
#include "VKCheckBoxButton.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QStyle>

using namespace Qt::StringLiterals;

namespace {

/// A title that reads like a label, left-aligned in the row's text colour, and still is a
/// button: it takes clicks, Space and the focus, whose ring it draws around itself. It
/// paints with the palette it has when drawn, so rows made before they joined their table
/// take the table's colours.
class TitleButton final : public QPushButton
{
public:
    using QPushButton::QPushButton;

    QSize sizeHint() const override
    {
        const QSize text = fontMetrics().size(Qt::TextShowMnemonic, this->text());
        return QSize(text.width() + 2 * Padding, text.height() + 2 * Padding);
    }
    QSize minimumSizeHint() const override { return QSize(2 * Padding, sizeHint().height()); }

protected:
    void paintEvent(QPaintEvent* /*event*/) override
    {
        QPainter painter(this);
        const QRect inner = rect().adjusted(Padding, 0, -Padding, 0);
        style()->drawItemText(
            &painter, inner, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, palette(), isEnabled(),
            fontMetrics().elidedText(text(), Qt::ElideRight, inner.width(), Qt::TextShowMnemonic),
            QPalette::WindowText);
        if (hasFocus()) {
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(palette().color(QPalette::Highlight), 1.5));
            painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 3, 3);
        }
    }

private:
    static constexpr int Padding = 4;
};

} // namespace

ClassicCheckRow ClassicCheckRow::build(QWidget* row, const QString& boxName)
{
    ClassicCheckRow parts;
    parts.box = new VKCheckBoxButton(QString(), row);
    parts.box->setObjectName(boxName);

    parts.title = new TitleButton(row);
    parts.title->setObjectName(u"titleButton"_s);
    parts.title->setCursor(Qt::PointingHandCursor);
    parts.title->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(10, 0, 10, 0);
    layout->setSpacing(6);
    layout->addWidget(parts.box);
    layout->addWidget(parts.title, 1);
    return parts;
}

void ClassicCheckRow::setTitle(const QString& text) const
{
    title->setText(ClassicText::buttonTitle(text));
    box->setAccessibleName(text);
}
