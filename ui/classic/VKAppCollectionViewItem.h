#pragma once

#include "ClassicTileItem.h"

#include "engine/VKAppItem.h"

/// One tile of a grid of generated apps. Its buttons announce launch, edit and delete of its
/// app (the represented object, as "app") to whoever observes them. Another item announcing
/// itself as selected ("AppSelectionChange") covers this one's buttons again.
class VKAppCollectionViewItem final : public ClassicTileItem
{
    Q_OBJECT

public:
    static const QString AppLaunchNotification; ///< "AppLaunchNotification"
    static const QString AppEditNotification;   ///< "AppEditNotification"
    static const QString AppDeleteNotification; ///< "AppDeleteNotification"
    static const QString AppSelectionChange;    ///< "AppSelectionChange"

    explicit VKAppCollectionViewItem(QWidget* parent = nullptr);

    VKAppItemPtr representedObject() const { return m_appItem; }
    void setRepresentedObject(VKAppItemPtr app);
    VKAppItemPtr appItem() const { return m_appItem; }
    void setAppItem(VKAppItemPtr app) { setRepresentedObject(std::move(app)); }

    // Actions; each posts its notification with the app under "app".
    void runApp();
    void editApp();
    void deleteApp();
    /// Another item was selected ("sender" in the user info): the buttons are covered again.
    void didAppSelectionChange(const QVariantMap& userInfo);

protected:
    /// Observes "AppSelectionChange", once more at every appearance.
    void viewDidAppear() override;

private:
    void post(const QString& name) const;

    VKAppItemPtr m_appItem;
};
