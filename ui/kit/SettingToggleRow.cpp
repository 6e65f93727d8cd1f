/*
 * Builds a settings row from three stacked labels and a switch, and keeps its look in step with
 * the disabled state and the palette. Construction, setIsDisabled and palette changes all end in
 * applyLook, which sets the text colours, the hint's visibility and whether the switch accepts
 * input. The switch itself holds the on/off value; its toggled signal is passed on as isOnChanged,
 * except while setIsOn changes it.
 */
#include "SettingToggleRow.h"

#include "DesignTokens.h"
#include "KitPainting.h"
#include "ToggleSwitch.h"

#include "platform/gui/SystemColors.h"
#include "platform/gui/SystemFont.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// A label that wraps its text and asks for no more height than its width needs: the usual
// minimum of a wrapping label is measured for a narrow width and would pad the row.
class WrappingLabel final : public QLabel
{
public:
    using QLabel::QLabel;

    // One line of text is the floor; the height the wrapped text needs at a given width still
    // comes from QLabel's own height-for-width.
    QSize minimumSizeHint() const override { return {0, fontMetrics().height()}; }
};

QLabel* makeLabel(const QString& text, const QFont& font, const QString& objectName, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(objectName);
    // Otherwise QLabel would guess the format and could render a title that looks like HTML as
    // rich text.
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    return label;
}

} // namespace

SettingToggleRow::SettingToggleRow(const QString& title, const QString& description, bool isOn, bool isFirst,
                                   bool isLast, bool isDisabled, QWidget* parent)
    : QWidget(parent),
      m_title(makeLabel(title, Tokens::Fonts::headlineMediumFont().font(), u"title"_s, this)),
      m_description(new WrappingLabel(description, this)), m_hint(nullptr), m_toggle(new ToggleSwitch(this)),
      m_isFirst(isFirst), m_isLast(isLast), m_isDisabled(isDisabled)
{
    setObjectName(u"settingToggleRow"_s);
    // The explanation wraps rather than being cut.
    m_description->setObjectName(u"description"_s);
    m_description->setTextFormat(Qt::PlainText);
    m_description->setFont(Tokens::Fonts::captionFont().font());
    m_description->setWordWrap(true);

    QFont hintFont = SystemFont::font(HintFontSize);
    hintFont.setItalic(true);
    m_hint = makeLabel(automaticHintText(), hintFont, u"automaticHint"_s, this);
    m_hint->setWordWrap(true);

    m_toggle->setObjectName(u"toggle"_s);
    // Set before toggled is connected, so the starting value is not reported as a change.
    m_toggle->setChecked(isOn);
    m_toggle->setAccessibleName(title);
    connect(m_toggle, &QAbstractButton::toggled, this, &SettingToggleRow::isOnChanged);

    auto* texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(TextSpacing);
    texts->addWidget(m_title);
    texts->addWidget(m_description);
    texts->addWidget(m_hint);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(HorizontalPadding, VerticalPadding, HorizontalPadding, VerticalPadding);
    layout->setSpacing(Spacing);
    // The stretch of 1 gives spare width to the texts; the top alignment keeps the switch level
    // with the title when the description wraps.
    layout->addLayout(texts, 1);
    layout->addWidget(m_toggle, 0, Qt::AlignTop);
    applyLook();
}

QString SettingToggleRow::title() const
{
    return m_title->text();
}

QString SettingToggleRow::description() const
{
    return m_description->text();
}

bool SettingToggleRow::isOn() const
{
    return m_toggle->isChecked();
}

void SettingToggleRow::setIsOn(bool isOn)
{
    // toggled feeds isOnChanged, so the switch's signals stay blocked until this method returns
    // and the caller gets no echo of its own write.
    const QSignalBlocker quiet(m_toggle);
    m_toggle->setChecked(isOn);
    m_toggle->update();
}

void SettingToggleRow::setIsDisabled(bool isDisabled)
{
    m_isDisabled = isDisabled;
    applyLook();
}

bool SettingToggleRow::showsAutomaticHint(const QString& title, bool isDisabled)
{
    // A disabled row titled "Multi-Tab Support" gets the hint; the same row enabled, or one titled
    // "multi-tab support", does not.
    return isDisabled && title.contains(QLatin1String("Multi-Tab"), Qt::CaseSensitive);
}

QString SettingToggleRow::automaticHintText()
{
    return tr("Automatically enabled for Opera browser and incognito mode");
}

void SettingToggleRow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyLook();
}

void SettingToggleRow::applyLook()
{
    const QPalette& pal = palette();
    const ColorToken& titleColor =
        m_isDisabled ? Tokens::Colors::secondaryText() : Tokens::Colors::primaryText();
    KitPainting::setTextColor(m_title, titleColor.resolve(pal));
    KitPainting::setTextColor(m_description, Tokens::Colors::secondaryText().resolve(pal));
    KitPainting::setTextColor(m_hint, SystemColors::resolve(SystemColors::Role::Orange, pal));
    // The layout closes the gap under the description while the hint is hidden.
    m_hint->setVisible(showsAutomaticHint(title(), m_isDisabled));
    m_toggle->setEnabled(!m_isDisabled);
}
