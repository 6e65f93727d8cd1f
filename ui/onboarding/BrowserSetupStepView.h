#pragma once

#include "ui/model/BrowserType.h"

#include <QHash>
#include <QList>
#include <QWidget>

class OnboardingBrowserRowWithPath;
class OnboardingStore;
class QScrollArea;

/// The third onboarding page: the six browser kinds in one rounded panel, each installed or
/// not as the store detected it, with the path generated apps of that kind run, read from
/// the settings each time the page is shown, or a way to download the browser.
class BrowserSetupStepView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int HorizontalPadding = 30;
    static constexpr int PanelPadding = 40;
    static constexpr int DividerInset = 56;

    BrowserSetupStepView(OnboardingStore& store, QHash<BrowserType, QString> browserPaths = {},
                         QWidget* parent = nullptr);

    /// The page's appear action: reads the path of every browser kind from the settings.
    void loadBrowserPaths();
    /// A row's "Download": opens the kind's download page in the user's web browser, when
    /// the build names a secure one.
    static void openDownloadPage(BrowserType browser);

    const QHash<BrowserType, QString>& browserPaths() const { return m_browserPaths; }
    /// The rows in the order of the kinds.
    QList<OnboardingBrowserRowWithPath*> rows() const { return m_rows; }
    /// The lines between the rows.
    QList<QWidget*> dividers() const { return m_dividers; }
    QScrollArea* scrollArea() const { return m_scroll; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildPanel();
    void refreshRows();
    /// Scrolls the first installed browser's row into view on a later turn.
    void revealFirstInstalledBrowser();

    OnboardingStore& m_store;
    QHash<BrowserType, QString> m_browserPaths;
    QList<OnboardingBrowserRowWithPath*> m_rows;
    QList<QWidget*> m_dividers;
    QScrollArea* m_scroll = nullptr;
};
