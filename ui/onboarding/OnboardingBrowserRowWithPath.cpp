/*
 * Lays out one browser's row and keeps it in step with two values, the installed flag and the
 * browser's path. The constructor creates the widgets once; each setter stores its value and calls
 * refresh, which rewrites texts, colours, visibility and the accessible name. The picture and the
 * dot hold no state of their own but read it from the row while painting, so refresh has to ask
 * them to repaint.
 */
#include "OnboardingBrowserRowWithPath.h"

#include "ui/kit/KitPainting.h"
#include "ui/kit/MiddleElidedLabel.h"
#include "ui/kit/SystemStyleButton.h"
#include "ui/wizard/views/WizardLabels.h"

#include "engine/BrowserKind.h"
#include "platform/core/BrowserBundles.h"
#include "platform/gui/ResourceImages.h"
#include "platform/gui/SystemColors.h"
#include "platform/gui/SystemFont.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using Role = SystemColors::Role;

namespace {

constexpr int TextSpacing = 2;
constexpr int NameSpacing = 8;
constexpr int BadgeSpacing = 4;
constexpr int DotSide = 6;
constexpr qreal NameSize = 15;
constexpr qreal BadgeSize = 11;
constexpr qreal PathSize = 10;
constexpr qreal HintSize = 12;
constexpr qreal NoticeSize = 11;

// The browser's picture, faded while the browser is missing.
class BrowserPicture final : public QWidget
{
public:
    // The row is handed in twice, as the source of state and as the parent. Being its child, the
    // picture does not outlive the row that m_row points to.
    BrowserPicture(const OnboardingBrowserRowWithPath* row, QWidget* parent) : QWidget(parent), m_row(row)
    {
        setFixedSize(OnboardingBrowserRowWithPath::PictureSide, OnboardingBrowserRowWithPath::PictureSide);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The largest image available is scaled to the picture's square, which would look rough
        // without smoothing.
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setOpacity(m_row->pictureOpacity());
        // The picture is coloured at each paint from the current palette, so a change between
        // light and dark needs no cached image to be replaced.
        painter.drawImage(QRectF(rect()),
                          OnboardingBrowserRowWithPath::picture(
                              m_row->browser(), SystemColors::resolve(Role::Label, palette())));
    }

private:
    const OnboardingBrowserRowWithPath* m_row;
};

// The badge's dot: green while installed, red otherwise.
class BadgeDot final : public QWidget
{
public:
    BadgeDot(const OnboardingBrowserRowWithPath* row, QWidget* parent) : QWidget(parent), m_row(row)
    {
        setFixedSize(DotSide, DotSide);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(SystemColors::resolve(m_row->isInstalled() ? Role::Green : Role::Red, palette()));
        painter.drawEllipse(QRectF(rect()));
    }

private:
    const OnboardingBrowserRowWithPath* m_row;
};

} // namespace

QImage OnboardingBrowserRowWithPath::picture(BrowserType browser, const QColor& color)
{
    // Returns the image at its full size; scaling is left to whoever draws it.
    return KitPainting::inColor(ResourceImages::named(browser.iconName()).largestRepresentation(), color);
}

OnboardingBrowserRowWithPath::OnboardingBrowserRowWithPath(BrowserType browser, bool isInstalled,
                                                           const QString& browserPath, bool isFirst,
                                                           bool isLast,
                                                           std::function<void(BrowserType)> download,
                                                           QWidget* parent)
    : QWidget(parent), m_browser(browser), m_isInstalled(isInstalled), m_browserPath(browserPath),
      m_isFirst(isFirst), m_isLast(isLast)
{
    setObjectName(browser.rawValue() + u"Row"_s);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(HorizontalPadding, VerticalPadding, HorizontalPadding, VerticalPadding);
    row->setSpacing(Spacing);

    m_picture = new BrowserPicture(this, this);
    row->addWidget(m_picture, 0, Qt::AlignVCenter);

    auto* text = new QVBoxLayout;
    text->setSpacing(TextSpacing);
    auto* nameRow = new QHBoxLayout;
    nameRow->setSpacing(NameSpacing);
    auto* name = new TokenLabel(browser.displayName(), SystemFont::font(NameSize, QFont::Medium),
                                ColorToken::system(Role::Label), this);
    name->setObjectName(u"browserName"_s);
    nameRow->addWidget(name);
    auto* badge = new QHBoxLayout;
    badge->setSpacing(BadgeSpacing);
    m_badgeDot = new BadgeDot(this, this);
    // The empty text and the green are only starting values; refresh sets both before the
    // constructor ends.
    m_badgeText = new TokenLabel(QString(), SystemFont::font(BadgeSize, QFont::Medium),
                                 ColorToken::system(Role::Green), this);
    m_badgeText->setObjectName(u"statusBadge"_s);
    badge->addWidget(m_badgeDot, 0, Qt::AlignVCenter);
    badge->addWidget(m_badgeText, 0, Qt::AlignVCenter);
    nameRow->addLayout(badge);
    nameRow->addStretch();
    text->addLayout(nameRow);

    m_path = new MiddleElidedLabel(ColorToken::system(Role::TertiaryLabel), this);
    m_path->setObjectName(u"browserPath"_s);
    m_path->setFont(SystemFont::monospacedFont(PathSize));
    text->addWidget(m_path);
    m_hint = new TokenLabel(tr("Download and install to use this browser"), SystemFont::font(HintSize),
                            ColorToken::system(Role::SecondaryLabel), this);
    m_hint->setObjectName(u"installHint"_s);
    text->addWidget(m_hint);

    // Decided once from the browser's kind. Later calls of refresh leave the notice alone, so it
    // shows whether or not the browser is installed.
    if (BrowserKinds::forKind(browser.ordinal()).ignoresOwnExtension) {
        m_notice = new TokenLabel(BrowserKinds::extensionNotice(), SystemFont::font(NoticeSize),
                                  ColorToken::system(Role::Orange), this);
        m_notice->setObjectName(u"extensionNotice"_s);
        m_notice->setWordWrap(true);
        text->addWidget(m_notice);
    }
    // The stretch gives the text column the spare width, which keeps the button at the row's far
    // edge.
    row->addLayout(text, 1);

    // The callback is moved into the handler, so the parameter must not be used after this point.
    // An empty callback is allowed and makes a click do nothing.
    m_download = new SystemStyleButton(
        tr("Download"), SystemStyleButton::Style::bordered, SystemStyleButton::ControlSize::small,
        [this, download = std::move(download)] {
            if (download)
                download(m_browser);
        },
        this);
    m_download->setObjectName(u"downloadButton"_s);
    // The visible text is the same in every row; adding the browser's name lets a screen reader
    // tell the buttons apart.
    m_download->setAccessibleName(tr("Download") + u" "_s + browser.displayName());
    row->addWidget(m_download, 0, Qt::AlignVCenter);
    // Has to follow the creation of the badge, path, hint and button, as refresh uses them all
    // without checking for null.
    refresh();
}

void OnboardingBrowserRowWithPath::setInstalled(bool installed)
{
    m_isInstalled = installed;
    refresh();
}

// Leaves the installed flag as it is: a path set on a missing browser stays hidden until
// setInstalled(true).
void OnboardingBrowserRowWithPath::setBrowserPath(const QString& path)
{
    m_browserPath = path;
    refresh();
}

// Derives everything that changes from the two stored values alone, so it can be repeated and the
// setters can come in either order.
void OnboardingBrowserRowWithPath::refresh()
{
    m_badgeText->setText(m_isInstalled ? tr("Installed") : tr("Not Found"));
    m_badgeText->setColor(ColorToken::system(m_isInstalled ? Role::Green : Role::Red));
    // The folder that presents the browser is ours; the user knows the program they installed.
    m_path->setText(BrowserBundles::installedProgram(m_browserPath));
    // The path and the hint exclude each other, and the button goes with the hint. Hidden widgets
    // take no room in the layout, so the row closes up around them.
    m_path->setVisible(m_isInstalled);
    m_hint->setVisible(!m_isInstalled);
    m_download->setVisible(!m_isInstalled);
    // A build without download pages has nothing for the button to open.
    m_download->setEnabled(!BrowserKinds::forKind(m_browser.ordinal()).downloadPage().isEmpty());
    // Reads the badge's text back, so it has to come after that text is set above; otherwise the
    // name would announce the previous state.
    setAccessibleName(m_browser.displayName() + u", "_s + m_badgeText->text());
    m_picture->update();
    m_badgeDot->update();
}
