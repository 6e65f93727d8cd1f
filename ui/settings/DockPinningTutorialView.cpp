/*
 * Builds a fixed-size tutorial page and, through presentSheet(), wraps it in a window-modal
 * dialog. The constructor stacks header, steps, animation and buttons from top to bottom, then
 * colours them; a later palette change repeats only the colouring. Both buttons end in dismiss(),
 * which runs the callback given to setDismiss(). In a sheet that callback accepts the dialog,
 * whose finished signal then runs the presenter's onEnd.
 */
#include "DockPinningTutorialView.h"

#include "ui/kit/KitPainting.h"
#include "ui/kit/SystemStyleButton.h"
#include "ui/settings/DockPinningAnimationView.h"
#include "ui/settings/TutorialStep.h"

#include "platform/core/UserDefaults.h"
#include "platform/gui/Symbols.h"
#include "platform/gui/SystemColors.h"
#include "platform/gui/SystemFont.h"

#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int SymbolSize = 20;
constexpr qreal TitleSize = 16;
constexpr qreal SubtitleSize = 12;
constexpr int TextBlockSpacing = 16;
constexpr int HeaderSpacing = 6;
constexpr int StepSpacing = 12;
constexpr int ButtonRowTopPadding = 16;

// A one-point line in the separator colour.
class Divider final : public QWidget
{
public:
    explicit Divider(QWidget* parent = nullptr) : QWidget(parent)
    {
        setObjectName(u"divider"_s);
        setFixedHeight(1);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), SystemColors::resolve(SystemColors::Role::Separator, palette()));
    }
};

} // namespace

// DockPinningHelpLink::shouldOffer() reads the flag under this same key. Changing the text would
// leave values already stored unread, and the link would be offered again.
const QString DockPinningTutorialView::HideDockPinningHelpKey = u"HideDockPinningHelp"_s;

// The numbers are written by hand and passed on as they are, so a step that is added or moved
// needs its neighbours renumbered.
QList<DockPinningTutorialView::Step> DockPinningTutorialView::steps()
{
    return {
        {1, "Launch Your Tessavine App",
         "Open any app you created with Tessavine from your Applications folder"},
        // How the docks and taskbars of this desktop keep an app: each names the item its own way.
        {2, "Right-Click the App Icon", "In the dock or taskbar, right-click your Tessavine app's icon"},
        {3, "Select 'Pin' or 'Add to Favorites'",
         "From the context menu, choose the item that keeps the app there, such as 'Pin to Dash', "
         "'Pin to Task Manager' or 'Add to Favorites'"},
    };
}

DockPinningTutorialView::DockPinningTutorialView(QWidget* parent) : QWidget(parent)
{
    setObjectName(u"DockPinningTutorialView"_s);
    // presentSheet() relies on this fixed size: its dialog takes its own size from the layout
    // around the view.
    setFixedSize(SheetSize);
    // Filled with the window background of the appearance.
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(Padding, Padding, Padding, Padding);
    column->setSpacing(0);

    auto* textBlock = new QVBoxLayout;
    textBlock->setSpacing(TextBlockSpacing);
    textBlock->addWidget(buildHeader());
    textBlock->addWidget(new Divider(this));
    auto* stepColumn = new QVBoxLayout;
    stepColumn->setSpacing(StepSpacing);
    for (const Step& step : steps()) {
        // Step texts are shown as they stand, untranslated.
        auto* row = new TutorialStep(step.number, QString::fromUtf8(step.title),
                                     QString::fromUtf8(step.description), this);
        m_steps.append(row);
        stepColumn->addWidget(row);
    }
    textBlock->addLayout(stepColumn);
    column->addLayout(textBlock);

    // This stretch and the equal one below the animation share the spare height, which centres the
    // picture between the steps and the buttons.
    column->addStretch(1);
    m_animation = new DockPinningAnimationView(this);
    m_animation->setMaximumHeight(AnimationMaximumHeight);
    column->addWidget(m_animation, 0, Qt::AlignHCenter);
    column->addStretch(1);
    column->addWidget(buildButtonRow());
    // Has to come last, since it works on the labels and returns early until the button row
    // exists.
    applyColors();
}

// Fills m_symbol, m_title and m_subtitle. The symbol has no picture yet; applyColors() draws it
// once the accent colour is resolved. The stretches on both sides of the title row keep symbol and
// title centred as one group.
QWidget* DockPinningTutorialView::buildHeader()
{
    auto* header = new QWidget(this);
    auto* column = new QVBoxLayout(header);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(HeaderSpacing);

    auto* titleRow = new QHBoxLayout;
    titleRow->addStretch(1);
    m_symbol = new QLabel(header);
    m_symbol->setObjectName(u"dockSymbol"_s);
    m_symbol->setFixedSize(SymbolSize, SymbolSize);
    m_title = new QLabel(tr("Pin Your Tessavine Apps to Dock"), header);
    m_title->setObjectName(u"titleLabel"_s);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(SystemFont::font(TitleSize, QFont::Bold));
    titleRow->addWidget(m_symbol, 0, Qt::AlignVCenter);
    titleRow->addWidget(m_title, 0, Qt::AlignVCenter);
    titleRow->addStretch(1);
    column->addLayout(titleRow);

    m_subtitle = new QLabel(tr("Learn how to easily access your Tessavine apps from the dock"), header);
    m_subtitle->setObjectName(u"subtitleLabel"_s);
    m_subtitle->setTextFormat(Qt::PlainText);
    m_subtitle->setFont(SystemFont::font(SubtitleSize));
    m_subtitle->setAlignment(Qt::AlignHCenter);
    m_subtitle->setWordWrap(true);
    column->addWidget(m_subtitle);
    return header;
}

// Sets m_gotIt, which applyColors() takes as the sign that the build is done, so this must run
// after buildHeader(). Both callbacks capture this, which holds because the buttons are
// descendants of the view and go with it.
QWidget* DockPinningTutorialView::buildButtonRow()
{
    auto* buttons = new QWidget(this);
    auto* row = new QHBoxLayout(buttons);
    row->setContentsMargins(0, ButtonRowTopPadding, 0, 0);
    // Drawn by the kit: the prominent one filled with the accent colour, as an active
    // default button is, never in a look that could pass for disabled.
    m_dontShowAgain = new SystemStyleButton(
        tr("Don't Show Again"), SystemStyleButton::Style::bordered, SystemStyleButton::ControlSize::regular,
        [this] { dontShowAgain(); }, buttons);
    m_dontShowAgain->setObjectName(u"dontShowAgainButton"_s);
    m_gotIt = new SystemStyleButton(
        tr("Got It"), SystemStyleButton::Style::borderedProminent, SystemStyleButton::ControlSize::regular,
        [this] { dismiss(); }, buttons);
    m_gotIt->setObjectName(u"gotItButton"_s);
    row->addWidget(m_dontShowAgain);
    row->addStretch(1);
    row->addWidget(m_gotIt);
    return buttons;
}

void DockPinningTutorialView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColors();
}

// A non-null m_gotIt implies that the header labels exist too, because the constructor builds the
// header first. That is why one check covers all the pointers used here.
void DockPinningTutorialView::applyColors()
{
    if (!m_gotIt)
        return; // a palette change while the view is being built
    using Role = SystemColors::Role;
    const QPalette colors = palette();
    const QColor accent = SystemColors::resolve(Role::Accent, colors);
    // The accent colour is baked into the pixmap, so a palette change needs a newly drawn one. The
    // device pixel ratio keeps it sharp on scaled screens.
    m_symbol->setPixmap(Symbols::pixmap(u"dock.rectangle"_s, SymbolSize, accent, devicePixelRatioF()));
    KitPainting::setTextColor(m_title, SystemColors::resolve(Role::Label, colors));
    KitPainting::setTextColor(m_subtitle, SystemColors::resolve(Role::SecondaryLabel, colors));
}

// The flag is stored before the sheet is dismissed, so an onEnd handler that asks
// DockPinningHelpLink::shouldOffer() already gets the new answer.
void DockPinningTutorialView::dontShowAgain()
{
    UserDefaults::standard().setBool(HideDockPinningHelpKey, true);
    dismiss();
}

// Does nothing while no callback is set, so the view can also be shown outside a sheet.
void DockPinningTutorialView::dismiss()
{
    if (m_dismiss)
        m_dismiss();
}

// Returns at once, as open() does not block; the result arrives through onEnd. The dialog deletes
// itself after closing, so the returned pointer must not be used beyond that.
QDialog* DockPinningTutorialView::presentSheet(QWidget* parent, std::function<void()> onEnd)
{
    auto* sheet = new QDialog(parent);
    sheet->setObjectName(u"DockPinningTutorialSheet"_s);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto* view = new DockPinningTutorialView(sheet);
    layout->addWidget(view);
    // The raw pointer is enough here: the view is a child of the sheet, so the callback cannot
    // outlive it.
    view->setDismiss([sheet] { sheet->accept(); });
    // Listening to finished rather than accepted also covers a sheet that is rejected, for
    // instance with Escape. An empty onEnd is allowed.
    QObject::connect(sheet, &QDialog::finished, sheet, [onEnd = std::move(onEnd)](int) {
        if (onEnd)
            onEnd();
    });
    sheet->open();
    return sheet;
}
