/*
 * Shows the state of one browser as a settings row and lets the user download it, choose its
 * executable or reset that choice. The store holds the state: its signals lead to refresh(), which
 * derives the texts and the visible controls from it. Choosing an executable runs in three stages:
 * configure() asks for a path, a background task works out the executable, and applyChoice()
 * stores it or reports the failure back on the main side. m_configuring spans the last two stages
 * and keeps a reset or a second choice from coming in between.
 */
#include "BrowserConfigRow.h"

#include "ui/kit/KitPainting.h"
#include "ui/kit/MiddleElidedLabel.h"
#include "ui/kit/SystemStyleButton.h"
#include "ui/settings/SettingsViewParts.h"
#include "ui/settings/store/BrowserSelection.h"
#include "ui/settings/store/TessavineSettingsStore.h"

#include "engine/BrowserKind.h"
#include "platform/core/BrowserBundles.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Log.h"
#include "platform/gui/Alert.h"
#include "platform/gui/OpenPanel.h"
#include "platform/gui/ResourceImages.h"
#include "platform/gui/Symbols.h"
#include "platform/gui/SystemFont.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

using Role = SystemColors::Role;

constexpr int HorizontalPadding = 16;
constexpr int VerticalPadding = 12;
constexpr int NoticeSymbolSize = 11;

// The browser's picture, drawn in the text colour like a template image.
class BrowserPicture final : public QWidget
{
public:
    // The image is loaded once, while its colour is resolved at each paint, so the picture follows
    // a change of palette.
    BrowserPicture(BrowserType browser, QWidget* parent)
        : QWidget(parent), m_image(ResourceImages::named(browser.iconName()).largestRepresentation())
    {
        setFixedSize(BrowserConfigRow::PictureSide, BrowserConfigRow::PictureSide);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Without an image nothing is drawn, but the fixed size still holds the space, so the
        // texts of all rows stay aligned.
        if (m_image.isNull())
            return;
        QPainter(this).drawImage(QPointF(0, 0),
                                 KitPainting::inColor(m_image, QSizeF(size()), devicePixelRatioF(),
                                                      SystemColors::resolve(Role::Label, palette())));
    }

private:
    QImage m_image;
};

// The filled circle of the installed state: green when installed, red when not.
class StatusDot final : public QWidget
{
public:
    explicit StatusDot(QWidget* parent) : QWidget(parent)
    {
        setFixedSize(BrowserConfigRow::StatusDotSide, BrowserConfigRow::StatusDotSide);
    }
    void setInstalled(bool installed)
    {
        m_installed = installed;
        update();
    }
    // Resolved from the palette on each call instead of being stored, so a palette change needs no
    // extra handling.
    QColor color() const { return SystemColors::resolve(m_installed ? Role::Green : Role::Red, palette()); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color());
        // The dot fills the whole widget, which has equal sides, so the ellipse is a circle.
        painter.drawEllipse(QRectF(rect()));
    }

private:
    bool m_installed = false;
};

// Each browser's row has buttons with the same titles. The browser's name goes into the accessible
// description so that a screen reader can tell one Configure button from the next.
SystemStyleButton* rowButton(const QString& title, const QString& browserName, const QString& objectName,
                             std::function<void()> action, QWidget* parent)
{
    auto* button = new SystemStyleButton(title, SystemStyleButton::Style::bordered,
                                         SystemStyleButton::ControlSize::regular, std::move(action), parent);
    button->setObjectName(objectName);
    button->setAccessibleName(title);
    button->setAccessibleDescription(browserName);
    return button;
}

} // namespace

BrowserConfigRow::BrowserConfigRow(BrowserType browser, TessavineSettingsStore& store, QWidget* parent)
    : QWidget(parent), m_browser(browser), m_store(store)
{
    // The raw value makes the row's object name distinct. The children use the same names in every
    // row, so a lookup has to start from the right row.
    setObjectName(u"browserRow_"_s + browser.rawValue());
    const QString name = browser.displayName();

    m_name = new SettingsLabel(name, SystemFont::font(SystemFont::TextStyle::Headline, QFont::Medium),
                               Role::Label, this);
    m_name->setObjectName(u"browserName"_s);
    m_dot = new StatusDot(this);
    m_dot->setObjectName(u"statusDot"_s);
    // Starts empty; refresh() at the end of the constructor sets the text.
    m_status = new SettingsLabel(QString(), SystemFont::font(10, QFont::Medium), Role::SecondaryLabel, this);
    m_status->setObjectName(u"status"_s);
    auto* badge = new QHBoxLayout;
    badge->setSpacing(4);
    badge->addWidget(m_dot, 0, Qt::AlignVCenter);
    badge->addWidget(m_status, 0, Qt::AlignVCenter);
    auto* titleLine = new QHBoxLayout;
    titleLine->setSpacing(8);
    titleLine->addWidget(m_name, 0, Qt::AlignVCenter);
    titleLine->addLayout(badge);
    titleLine->addStretch(1);

    m_path = new MiddleElidedLabel(ColorToken::system(Role::TertiaryLabel), this);
    m_path->setFont(SystemFont::monospacedFont(10));
    m_path->setObjectName(u"path"_s);
    m_downloadHint =
        new SettingsLabel(tr("Download and install to use this browser"),
                          SystemFont::font(SystemFont::TextStyle::Caption), Role::SecondaryLabel, this);
    m_downloadHint->setObjectName(u"downloadHint"_s);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addLayout(titleLine);
    texts->addWidget(m_path);
    texts->addWidget(m_downloadHint);
    // Only kinds that ignore their own extension get this line. For the others m_notice stays
    // null, so code that uses extensionNotice() has to check it.
    if (BrowserKinds::forKind(browser.ordinal()).ignoresOwnExtension) {
        auto* symbol = new QLabel(this);
        symbol->setPixmap(Symbols::pixmap(u"exclamationmark.triangle.fill"_s, NoticeSymbolSize,
                                          SystemColors::resolve(Role::Orange, palette()),
                                          devicePixelRatioF()));
        m_notice = new SettingsLabel(BrowserKinds::extensionNotice(),
                                     SystemFont::font(SystemFont::TextStyle::Caption), Role::Orange, this);
        m_notice->setObjectName(u"extensionNotice"_s);
        m_notice->setWordWrap(true);
        auto* notice = new QHBoxLayout;
        notice->setSpacing(4);
        notice->addWidget(symbol, 0, Qt::AlignTop);
        notice->addWidget(m_notice, 1);
        texts->addSpacing(4);
        texts->addLayout(notice);
    }

    m_download = rowButton(
        tr("Download"), name, u"downloadButton"_s, [this] { download(); }, this);
    m_configure = rowButton(
        tr("Configure"), name, u"configureButton"_s, [this] { configure(); }, this);
    m_reset = rowButton(
        tr("Reset"), name, u"resetButton"_s, [this] { reset(); }, this);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addWidget(m_download);
    buttons->addWidget(m_configure);
    buttons->addWidget(m_reset);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(HorizontalPadding, VerticalPadding, HorizontalPadding, VerticalPadding);
    layout->setSpacing(12);
    layout->addWidget(new BrowserPicture(browser, this), 0, Qt::AlignVCenter);
    layout->addLayout(texts, 1);
    layout->addLayout(buttons);

    connect(&m_store, &TessavineSettingsStore::installedBrowsersChanged, this, &BrowserConfigRow::refresh);
    // The signal is shared by all browsers, so a row skips changes that belong to another one.
    connect(&m_store, &TessavineSettingsStore::browserPathChanged, this, [this](BrowserType changed) {
        if (changed == m_browser)
            refresh();
    });
    // Has to come last: refresh() uses the labels and the download button without null checks.
    refresh();
}

// Asks the store on each call and caches nothing, so the answer is current even before refresh()
// has run.
bool BrowserConfigRow::isInstalled() const
{
    return m_store.installedBrowsers().contains(m_browser);
}

// Makes the row match the store. The path shows only for an installed browser; the hint and the
// download button take its place for one that is not.
void BrowserConfigRow::refresh()
{
    const bool installed = isInstalled();
    static_cast<StatusDot*>(m_dot)->setInstalled(installed);
    m_status->setText(installed ? tr("Installed") : tr("Not Found"));
    // The folder that presents the browser is ours; the user knows the program they installed.
    m_path->setText(BrowserBundles::installedProgram(m_store.browserPath(m_browser)));
    m_path->setVisible(installed);
    m_downloadHint->setVisible(!installed);
    m_download->setVisible(!installed);
    // Without a page the button would do nothing.
    m_download->setEnabled(m_store.browserDownloadURLs().contains(m_browser));
    // Reads back the status text set above, so it has to follow that line. A screen reader gets
    // the browser's name and state together, such as the name followed by ", Not Found".
    setAccessibleName(m_browser.displayName() + u", "_s + m_status->text());
}

// Repeats the lookup that enables the button, because this method is public and can be called
// while the button is disabled.
void BrowserConfigRow::download()
{
    // The store's table holds the kinds' pages; the kind opens its own.
    if (m_store.browserDownloadURLs().contains(m_browser))
        BrowserKinds::forKind(m_browser.ordinal()).openDownloadPage();
}

void BrowserConfigRow::configure()
{
    // The disabled button alone is not enough, since configure() can also be called directly. A
    // call during a running setup is dropped, not queued.
    if (m_configuring)
        return;
    OpenPanel panel;
    panel.title = tr("Choose %1").arg(m_browser.displayName());
    panel.canChooseFilesAndDirectories = true;
    const std::optional<QString> chosen = panel.runModal();
    if (!chosen || chosen->isEmpty())
        return;
    // Setting up a plain executable asks it for its version, which may take a moment; a
    // Reset or another choice meanwhile would be overwritten when it ends.
    setConfiguring(true);
    // The browser and the path are copied so that the background task reads no member of the row,
    // which may be destroyed while the task runs.
    const BrowserType browser = m_browser;
    // Becomes null when the row is destroyed. It is only tested and used inside the Dispatch::main
    // block, where widgets may be touched. If the row is gone by then, the choice is dropped:
    // nothing is stored and no alert appears.
    const QPointer<BrowserConfigRow> row(this);
    const QString path = *chosen;
    Dispatch::global([row, browser, path] {
        QString reason;
        const std::optional<QString> executable = BrowserSelection::executableFor(browser, path, &reason);
        Dispatch::main([row, path, executable, reason] {
            if (row)
                row->applyChoice(path, executable, reason);
        });
    });
}

void BrowserConfigRow::applyChoice(const QString& chosen, const std::optional<QString>& executable,
                                   const QString& reason)
{
    // Comes before both outcomes, so the buttons work again after a failure as well as after a
    // success, and receivers of configureFinished find the row ready.
    setConfiguring(false);
    if (!executable) {
        // The log line stays in English, while the alert below uses the translated text with the
        // same reason.
        const QString message = u"Failed to select browser: "_s + reason;
        Log::print(message);
        Alert alert;
        alert.messageText = tr("Failed to select browser: %1").arg(reason);
        alert.addButtonWithTitle(tr("OK"));
        alert.beginSheetModalForWindow(window(), [](int) {});
        Q_EMIT configureFinished(false);
        return;
    }
    // Passing all three values in one arg() call replaces them in a single pass, so a "%1" inside
    // a path is not taken for a placeholder.
    Log::print(u"🔧 %1 set to %2 (chosen: %3)"_s.arg(m_browser.displayName(), *executable, chosen));
    // Stored before the signal is sent, so a receiver of configureFinished(true) can already read
    // the new path from the store.
    m_store.setBrowserPath(m_browser, *executable);
    Q_EMIT configureFinished(true);
}

// Ignored while a choice is being set up, because applyChoice() would overwrite the reset when it
// finishes. The row itself updates through the store's signals.
void BrowserConfigRow::reset()
{
    if (m_configuring)
        return;
    m_store.resetBrowserPath(m_browser);
}

// Keeps the flag and the two buttons in step, so m_configuring should be changed only here.
// Download stays as it is, since it does not touch the stored path.
void BrowserConfigRow::setConfiguring(bool configuring)
{
    m_configuring = configuring;
    m_configure->setEnabled(!configuring);
    m_reset->setEnabled(!configuring);
}
