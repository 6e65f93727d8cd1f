/*
 * Builds one small fixed-size window with a logo, a name and a version line, and brings it to the
 * front on request. The constructor makes the empty labels and their layout, then has
 * awakeFromNib() fill them, so the window is complete but still hidden when sharedController()
 * first returns. showWindow() changes only visibility and stacking, not the contents.
 */
#include "VKAboutWindowController.h"

#include "ui/kit/GlowingLogo.h"

#include "platform/core/MainBundle.h"
#include "platform/gui/Appearance.h"
#include "platform/gui/SystemFont.h"

#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

constexpr QSize WindowSize{320, 280};
constexpr qreal TitleSize = 22;
constexpr qreal VersionSize = 13;

} // namespace

VKAboutWindowController& VKAboutWindowController::sharedController()
{
    // Made once, never destroyed: the window must not outlive the application object in a
    // static destructor.
    static VKAboutWindowController* controller = new VKAboutWindowController;
    return *controller;
}

// The labels are children of the window, so m_window frees them together with itself and the
// QPointers then read null.
VKAboutWindowController::VKAboutWindowController() : m_window(std::make_unique<QWidget>())
{
    m_window->setObjectName(u"VKAboutWindowController"_s);
    m_window->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    m_window->setFixedSize(WindowSize);
    auto* layout = new QVBoxLayout(m_window.get());
    layout->setContentsMargins(24, 28, 24, 28);
    layout->setSpacing(8);

    m_iconView = new QLabel(m_window.get());
    m_iconView->setObjectName(u"iconView"_s);
    m_iconView->setAlignment(Qt::AlignCenter);
    m_titleLabel = new QLabel(m_window.get());
    m_titleLabel->setObjectName(u"titleLabel"_s);
    m_titleLabel->setAlignment(Qt::AlignCenter);
    m_titleLabel->setTextFormat(Qt::PlainText);
    m_titleLabel->setFont(SystemFont::font(TitleSize, QFont::DemiBold));
    m_versionLabel = new QLabel(m_window.get());
    m_versionLabel->setObjectName(u"versionLabel"_s);
    m_versionLabel->setAlignment(Qt::AlignCenter);
    m_versionLabel->setTextFormat(Qt::PlainText);
    m_versionLabel->setFont(SystemFont::font(VersionSize));

    layout->addStretch(1);
    layout->addWidget(m_iconView);
    layout->addSpacing(8);
    layout->addWidget(m_titleLabel);
    layout->addWidget(m_versionLabel);
    layout->addStretch(1);
    // Comes last because it writes into the labels created above.
    awakeFromNib();
}

VKAboutWindowController::~VKAboutWindowController() = default;

void VKAboutWindowController::awakeFromNib()
{
    // The classic About window is dark whatever the desktop's appearance.
    const QPalette dark = Appearance::standardPalette(Appearance::Scheme::Dark);
    m_window->setPalette(dark);
    m_window->setAutoFillBackground(true);
    m_window->setWindowTitle(tr("About Tessavine X"));

    // The logo is asked for in device pixels and then tagged with the ratio, so it keeps its
    // logical size: at a ratio of 1.5 the request is for 144 pixels, drawn as 96.
    const qreal ratio = m_window->devicePixelRatioF();
    QPixmap logo = QPixmap::fromImage(GlowingLogo::logoImage(int(IconSide * ratio)));
    logo.setDevicePixelRatio(ratio);
    m_iconView->setPixmap(logo);
    m_iconView->setAccessibleName(tr("Tessavine X"));
    m_titleLabel->setText(tr("Tessavine X"));
    // The build's own version, as every other window shows it.
    m_versionLabel->setText(tr("Version ") + MainBundle::shortVersionString());
}

void VKAboutWindowController::showWindow()
{
    // show() does nothing for a window that is already visible, so raise() and activateWindow()
    // are what bring it back from behind others.
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}
