#include "AppCreationWizardStore.h"

#include "platform/core/Log.h"

using namespace Qt::StringLiterals;

// What validating an edited app adjusts: its tabs when its type changes, and tabbed mode
// for the one engine that only runs tabbed windows.

bool AppCreationWizardStore::validateTypeChange()
{
    if (!m_editingApp)
        return true;
    const bool wasTabbed = m_editingApp->appType == TessavineApp::AppType::tabbed;
    const qsizetype tabCount = tabs().size();
    if (!isTabbedApp()) {
        if (wasTabbed && tabCount <= 1) {
            if (!appURL().isEmpty())
                return true;
            ValidationErrorSet errors = validationErrors();
            errors.insert(ValidationError::emptyAppURL);
            setValidationErrors(errors);
            return false;
        }
        // A single-site app opens its address; the tabs it keeps for tabbed mode need no fix.
        return true;
    }
    if (wasTabbed)
        return true;

    ensureInitialTab();
    for (const TabItemPtr& tab : tabs())
        if (!tab->url().isEmpty())
            return true;
    if (!appURL().isEmpty()) {
        if (tabs().isEmpty())
            addTab();
        seedFirstTabWithAppURL();
    }
    return true;
}

bool AppCreationWizardStore::switchEngine()
{
    if (!m_editingApp)
        return true;
    if (selectedBrowser() == BrowserType::opera && !isTabbedApp()) {
        setIsTabbedApp(true);
        ensureInitialTab();
    }
    if (selectedBrowser() != m_editingApp->browserType)
        Log::print(u"🔄 Engine switch: "_s + m_editingApp->browserType.displayName() + u" → "_s +
                   selectedBrowser().displayName());
    return true;
}
