/*
 * Builds one row for a saved setup in a single pass, with the texts and address chips on the left
 * and the three action buttons on the right. Afterwards hovering drives its look: the enter and
 * leave events set m_hover, whose progress callback changes the opacity of the buttons and asks
 * for a repaint, and painting reads the same progress for the tint. The chip and "more" texts are
 * not stored separately but read back from the labels by object name, so those names must stay in
 * step with the lookups.
 */
#include "CustomSetupRowInline.h"

#include "ui/kit/SystemStyleButton.h"

#include "ui/kit/DesignTokens.h"
#include "ui/kit/KitPainting.h"
#include "ui/wizard/views/WizardLabels.h"

#include "platform/gui/SystemFont.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QPainter>
#include <QUrl>
#include <QVBoxLayout>
#include <QVariantAnimation>

using namespace Qt::StringLiterals;

// The parameter is moved into m_setup, so the body has to read the member and not the emptied
// argument. The three actions are moved on into their buttons and are not kept by the row.
CustomSetupRowInline::CustomSetupRowInline(CustomQuickSetup setup, Action onApply, Action onEdit,
                                           Action onDelete, QWidget* parent)
    : QWidget(parent), m_setup(std::move(setup)),
      m_hover(this, [this](qreal progress) { applyHoverProgress(progress); }),
      m_buttonsOpacity(new QGraphicsOpacityEffect(this))
{
    setObjectName(u"customSetupRow"_s);
    // Makes Qt repaint the row when the pointer enters or leaves.
    setAttribute(Qt::WA_Hover);

    // Name, description and addresses are the user's own text, shown as written.
    auto* name =
        new TokenLabel(m_setup.name, SystemFont::font(13, QFont::Medium), Tokens::Colors::primaryText());
    name->setObjectName(u"setupName"_s);
    auto* description =
        new TokenLabel(m_setup.description, SystemFont::font(11), Tokens::Colors::secondaryText());
    description->setObjectName(u"setupDescription"_s);
    // The width of the text is ignored as a hint, so a long description cannot widen the row. It
    // takes the width it is given and is elided there.
    description->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    name->setElideMode(Qt::ElideRight);
    description->setElideMode(Qt::ElideRight);

    auto* chips = new QHBoxLayout;
    chips->setSpacing(4);
    // A setup with one address gets one chip, and one without addresses gets none.
    for (qsizetype i = 0; i < std::min<qsizetype>(ChipCount, m_setup.urls.size()); ++i) {
        auto* chip = new QHBoxLayout;
        chip->setSpacing(2);
        chip->addWidget(new SymbolLabel(u"link"_s, 8, Tokens::Colors::secondaryText()));
        auto* host = new TokenLabel(displayHost(m_setup.urls.at(i)), SystemFont::font(9),
                                    Tokens::Colors::secondaryText());
        // All chips share this name; chipTexts() collects them by it.
        host->setObjectName(u"chipHost"_s);
        host->setElideMode(Qt::ElideRight);
        chip->addWidget(host);
        chips->addLayout(chip);
    }
    // Five addresses give two chips and "+ 3 more". With exactly two the label is not created,
    // which moreText() reports as an empty string.
    if (m_setup.urls.size() > ChipCount) {
        auto* more = new TokenLabel(tr("+ %1 more").arg(m_setup.urls.size() - ChipCount), SystemFont::font(9),
                                    Tokens::Colors::secondaryText());
        more->setObjectName(u"moreText"_s);
        chips->addWidget(more);
    }
    // Takes up the spare width, so the chips stay together at the left.
    chips->addStretch(1);

    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    text->addWidget(name);
    text->addWidget(description);
    text->addLayout(chips);

    const auto mini = SystemStyleButton::ControlSize::mini;
    m_apply = new SystemStyleButton(tr("Add"), SystemStyleButton::Style::borderedProminent, mini,
                                    std::move(onApply));
    m_apply->setObjectName(u"applyButton"_s);
    m_edit = new SystemStyleButton(tr("Edit"), SystemStyleButton::Style::bordered, mini, std::move(onEdit));
    m_edit->setObjectName(u"editButton"_s);
    m_delete =
        new SystemStyleButton(tr("Delete"), SystemStyleButton::Style::bordered, mini, std::move(onDelete));
    m_delete->setObjectName(u"deleteButton"_s);
    m_delete->setForeground(ColorToken::system(SystemColors::Role::Red));
    // One container for the three buttons lets a single opacity effect fade them together.
    auto* buttons = new QWidget;
    buttons->setObjectName(u"buttons"_s);
    auto* buttonRow = new QHBoxLayout(buttons);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->setSpacing(4);
    buttonRow->addWidget(m_apply);
    buttonRow->addWidget(m_edit);
    buttonRow->addWidget(m_delete);
    // The container takes ownership of the effect, so m_buttonsOpacity may be used as long as the
    // container lives.
    buttons->setGraphicsEffect(m_buttonsOpacity);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(12);
    layout->addLayout(text, 1);
    layout->addWidget(buttons);

    // Sets the resting opacity before any hover change has called back; otherwise the buttons
    // would start with the default of the effect.
    applyHoverProgress(0);
}

QString CustomSetupRowInline::displayHost(const QString& address)
{
    const QString trimmed = address.trimmed();
    const bool hasScheme = trimmed.startsWith(u"http://"_s) || trimmed.startsWith(u"https://"_s);
    // Without a scheme QUrl would take "example.com" for a relative path and report no host, so
    // one is put in front for parsing. It does not appear in the result.
    const QUrl url(hasScheme ? trimmed : u"https://"_s + trimmed, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return trimmed;
    return url.host().remove(u"www."_s);
}

qreal CustomSetupRowInline::buttonOpacity() const
{
    return m_buttonsOpacity->opacity();
}

// The opacity grows with the hover progress: 0 at rest, 0.025 halfway and 0.05 when fully hovered.
// At rest the fill is therefore invisible.
QColor CustomSetupRowInline::fillColor() const
{
    return Tokens::Colors::brightBlue().withOpacity(HoveredFillOpacity * m_hover.value()).resolve(palette());
}

QStringList CustomSetupRowInline::chipTexts() const
{
    QStringList hosts;
    for (const QLabel* label : findChildren<QLabel*>(u"chipHost"_s))
        hosts << label->text();
    return hosts;
}

QString CustomSetupRowInline::moreText() const
{
    // The label exists only when there are more addresses than chips, so the result can be null.
    const QLabel* more = findChild<QLabel*>(u"moreText"_s);
    return more ? more->text() : QString();
}

void CustomSetupRowInline::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The inset of half a unit keeps the thin outline inside the widget, where its outer side
    // would otherwise be clipped.
    const QPainterPath outline =
        KitPainting::roundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), CornerRadius);
    painter.fillPath(outline, fillColor());
    painter.setPen(QPen(Tokens::Colors::separator().resolve(palette()), 0.5));
    painter.drawPath(outline);
}

void CustomSetupRowInline::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    m_hover.setHovered(true);
}

void CustomSetupRowInline::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    m_hover.setHovered(false);
}

// Runs for each step of the hover fade. Halfway, the opacity is 0.7 + 0.3 * 0.5 = 0.85. The tint
// is not set here: update() makes paintEvent() fetch it through fillColor().
void CustomSetupRowInline::applyHoverProgress(qreal progress)
{
    m_buttonsOpacity->setOpacity(RestingButtonOpacity + (1.0 - RestingButtonOpacity) * progress);
    update();
}
