/*
 * Builds a VKAppEditor from an editor item and an app item, opens it in a page host and makes that
 * host both its presenter and its delegate. A new app starts from a blank item and has no app
 * item; an existing app is chosen first, and its editor item is derived from it.
 */
#include "VKAppEditorWindows.h"

#include "ClassicAppChooser.h"
#include "ClassicBrowsers.h"
#include "ClassicPageHost.h"
#include "VKAppEditor.h"

#include <QCoreApplication>

using namespace Qt::StringLiterals;

namespace {

const QString FrameName = u"ClassicAppEditor"_s;

VKAppEditor* openEditor(VKEditorItemPtr item, VKAppItemPtr appItem, bool install)
{
    auto* editor = new VKAppEditor;
    editor->setIsInstall(install);
    editor->setAppEditorItem(std::move(item));
    editor->setAppItem(std::move(appItem));
    const QString title = install ? QCoreApplication::translate("VKAppEditor", "Install application")
                                  : QCoreApplication::translate("VKAppEditor", "Edit application");
    ClassicPageHost* host = ClassicPageHost::open(editor, FrameName, title);
    editor->setPresenter(host);
    editor->setDelegate(host);
    return editor;
}

} // namespace

VKAppEditor* VKAppEditorWindows::showNewApp()
{
    auto item = std::make_shared<VKEditorItem>();
    item->setAppItem(std::make_shared<VKBulkApp>());
    item->setBrowser(classicPreferredBrowserToken());
    return openEditor(std::move(item), nullptr, true);
}

void VKAppEditorWindows::showEditApp()
{
    chooseGeneratedApp(nullptr, [](VKAppItemPtr appItem) {
        // Made in a statement of its own because the next line moves appItem away, and the order
        // in which arguments are evaluated is not fixed.
        VKEditorItemPtr item = VKEditorItem::initWithAppItem(*appItem);
        openEditor(std::move(item), std::move(appItem), false);
    });
}
