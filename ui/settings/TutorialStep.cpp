/*
 * Lays out one tutorial step as a row: a painted number badge, then a title label above a wrapping
 * description label. The labels hold the texts, and title() and description() read them back from
 * there. Colours come from the widget's palette; the badge resolves its own whenever it paints,
 * while the labels get theirs through applyColors(), once at construction and again on each
 * palette change.
 */
#include "TutorialStep.h"

#include "ui/kit/KitPainting.h"

#include "platform/gui/SystemColors.h"
#include "platform/gui/SystemFont.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr qreal TitleSize = 12;
constexpr qreal DescriptionSize = 11;
constexpr qreal NumberSize = 10;

// The accent circle with the step's number.
class NumberBadge final : public QWidget
{
public:
    NumberBadge(int number, QWidget* parent) : QWidget(parent), m_number(number)
    {
        setObjectName(u"numberBadge"_s);
        setFixedSize(TutorialStep::BadgeSide, TutorialStep::BadgeSide);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Without an outline the fill alone makes the circle, 20 by 20. The number needs a pen
        // again, so one is set before the text is drawn.
        painter.setPen(Qt::NoPen);
        painter.setBrush(SystemColors::resolve(SystemColors::Role::Accent, palette()));
        painter.drawEllipse(QRectF(rect()));
        painter.setPen(SystemColors::white());
        painter.setFont(SystemFont::font(NumberSize, QFont::Bold));
        painter.drawText(rect(), Qt::AlignCenter, QString::number(m_number));
    }

private:
    int m_number;
};

} // namespace

TutorialStep::TutorialStep(int number, const QString& title, const QString& description, QWidget* parent)
    : QWidget(parent), m_number(number), m_title(new QLabel(title)), m_description(new QLabel(description))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(Spacing);
    row->addWidget(new NumberBadge(number, this), 0, Qt::AlignTop);

    // The labels were made without a parent; adding this column to the row makes the step their
    // parent and owner.
    auto* text = new QVBoxLayout;
    text->setContentsMargins(0, 0, 0, 0);
    text->setSpacing(TextSpacing);
    m_title->setObjectName(u"stepTitle"_s);
    // Plain text shows a "<" in a title as typed instead of reading it as markup.
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(SystemFont::font(TitleSize, QFont::DemiBold));
    m_description->setObjectName(u"stepDescription"_s);
    m_description->setTextFormat(Qt::PlainText);
    m_description->setFont(SystemFont::font(DescriptionSize));
    m_description->setWordWrap(true);
    text->addWidget(m_title);
    text->addWidget(m_description);
    // The text takes the room offered, so badge and text stay at the leading edge.
    row->addLayout(text, 1);
    applyColors();
}

QString TutorialStep::title() const
{
    return m_title->text();
}

QString TutorialStep::description() const
{
    return m_description->text();
}

void TutorialStep::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColors();
}

void TutorialStep::applyColors()
{
    // Reads the step's palette but sets colours on the labels, so the step gets no new
    // PaletteChange from its own update.
    KitPainting::setTextColor(m_title, SystemColors::resolve(SystemColors::Role::Label, palette()));
    KitPainting::setTextColor(m_description,
                              SystemColors::resolve(SystemColors::Role::SecondaryLabel, palette()));
}
