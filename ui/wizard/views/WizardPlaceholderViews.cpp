#include "WizardPlaceholderViews.h"

#include "WizardLabels.h"
#include "WizardStepDescriptor.h"

#include "ui/kit/DesignTokens.h"
#include "ui/kit/TessavineButton.h"
#include "ui/wizard/store/AppCreationWizardStore.h"

#include "ui/kit/KitPainting.h"

#include "platform/gui/Symbols.h"
#include "platform/gui/SystemFont.h"

#include <QDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QProgressBar>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

QString yesNo(bool value)
{
    return value ? WizardPlaceholderStepView::tr("Yes") : WizardPlaceholderStepView::tr("No");
}

TokenLabel* valueLabel(const QString& text)
{
    auto* label = new TokenLabel(text, Tokens::Fonts::bodyFont().font(), Tokens::Colors::primaryText());
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setWordWrap(true);
    return label;
}

} // namespace

WizardPlaceholderStepView::WizardPlaceholderStepView(WizardStep step, AppCreationWizardStore& store,
                                                     QWidget* parent)
    : QWidget(parent), m_step(step), m_store(store), m_summary(new QFormLayout)
{
    const WizardStepDescriptor& descriptor = WizardStepDescriptor::of(step);
    static const char* const names[] = {"basics", "browser", "settings", "review"};
    setObjectName(QLatin1String(names[int(step)]) + u"PlaceholderStep"_s);

    auto* heading = new QHBoxLayout;
    heading->setSpacing(8);
    heading->addWidget(new SymbolLabel(descriptor.symbolName(), 16, Tokens::Colors::brightBlue(), this));
    heading->addWidget(new TokenLabel(descriptor.title(), Tokens::Fonts::headlineMediumFont().font(),
                                      Tokens::Colors::primaryText(), this));
    heading->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 24, 32, 24);
    layout->setSpacing(16);
    layout->addLayout(heading);
    layout->addLayout(m_summary);
    if (step == WizardStep::review) {
        m_progress = new QProgressBar(this);
        m_progress->setObjectName(u"creationProgress"_s);
        m_progress->setRange(0, 100);
        m_progress->setTextVisible(false);
        layout->addWidget(m_progress);
        for (auto changed :
             {&AppCreationWizardStore::isCreatingAppChanged, &AppCreationWizardStore::creationProgressChanged,
              &AppCreationWizardStore::showingSuccessChanged})
            connect(&store, changed, this, &WizardPlaceholderStepView::refresh);
    }
    layout->addStretch(1);
    refresh();
}

void WizardPlaceholderStepView::refresh()
{
    while (m_summary->rowCount() > 0)
        m_summary->removeRow(0);
    const auto row = [this](const QString& label, const QString& value) {
        m_summary->addRow(
            new TokenLabel(label, Tokens::Fonts::bodyMediumFont().font(), Tokens::Colors::secondaryText()),
            valueLabel(value));
    };
    switch (m_step) {
    case WizardStep::basics:
        break;
    case WizardStep::browser:
        row(tr("Browser:"), m_store.selectedBrowser().displayName());
        break;
    case WizardStep::settings:
        row(tr("Tabbed app:"), yesNo(m_store.isTabbedApp()));
        row(tr("Incognito:"), yesNo(m_store.enableIncognito()));
        row(tr("Register as browser:"), yesNo(m_store.registerAsBrowser()));
        row(tr("Save to:"), m_store.appSaveLocation());
        break;
    case WizardStep::review:
        row(tr("Name:"), m_store.appName());
        row(tr("Address:"), m_store.appURL());
        row(tr("Browser:"), m_store.selectedBrowser().displayName());
        if (m_store.showingSuccess())
            row(tr("Created at:"), m_store.createdAppPath());
        break;
    }
    if (m_progress) {
        m_progress->setVisible(m_store.isCreatingApp() || m_store.showingSuccess());
        m_progress->setValue(qRound(qBound(0.0, m_store.creationProgress(), 1.0) * 100));
    }
}

WizardIconCardPlaceholder::WizardIconCardPlaceholder(AppCreationWizardStore& store, QWidget* parent)
    : QWidget(parent), m_store(store)
{
    setObjectName(u"iconCard"_s);
    setFixedSize(Side, Side);
    connect(&store, &AppCreationWizardStore::appIconChanged, this, qOverload<>(&QWidget::update));
}

void WizardIconCardPlaceholder::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPalette& pal = palette();
    const QRectF card = QRectF(rect()).adjusted(4, 4, -4, -4);
    const QPainterPath outline = KitPainting::roundedRect(card, 12);
    KitPainting::drawShadow(painter, outline, Tokens::Shadows::smallShadow(), pal);
    painter.fillPath(outline, Tokens::Colors::cardBackground().resolve(pal));
    const QRectF iconRect(card.center() - QPointF(IconSide / 2.0, IconSide / 2.0),
                          QSizeF(IconSide, IconSide));
    const QImage icon = m_store.appIcon().largestRepresentation();
    if (!icon.isNull()) {
        const QSizeF fitted = QSizeF(icon.size()).scaled(iconRect.size(), Qt::KeepAspectRatio);
        painter.drawImage(
            QRectF(iconRect.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted), icon);
    } else {
        const int side = IconSide / 2;
        painter.drawPixmap(iconRect.center() - QPointF(side / 2.0, side / 2.0),
                           Symbols::pixmap(u"globe"_s, side, Tokens::Colors::secondaryText().resolve(pal),
                                           devicePixelRatioF()));
    }
}

WizardPlaceholderSheet::WizardPlaceholderSheet(const QString& title, QSize minimumSize, QDialog* sheet,
                                               QWidget* parent)
    : QWidget(parent)
{
    setMinimumSize(minimumSize);
    sheet->setWindowTitle(title);
    auto* header = new QHBoxLayout;
    auto* titleLabel = new TokenLabel(title, Tokens::Fonts::title2SemiboldFont().font(),
                                      Tokens::Colors::primaryText(), this);
    titleLabel->setObjectName(u"sheetTitle"_s);
    header->addWidget(titleLabel);
    header->addStretch(1);
    auto* done = new TessavineButton(
        tr("Done"), TessavineButton::Style::primary, [sheet] { sheet->accept(); }, this);
    done->setObjectName(u"doneButton"_s);
    header->addWidget(done);

    auto* divider = new WizardDivider(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->addLayout(header);
    layout->addWidget(divider);
    layout->addStretch(1);
}
