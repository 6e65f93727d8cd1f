#pragma once

#include <QWidget>

class VKAppCatalogueViewItem;
class VKAppCollectionViewItem;

/// A window that shows one catalogue tile and one grid tile over sample records, so the two
/// classic items can be seen and tried (Debug ▸ "Classic Windows").
class ClassicTilesWindow final : public QWidget
{
    Q_OBJECT

public:
    explicit ClassicTilesWindow(QWidget* parent = nullptr);

    /// Opens a new window, in front; it deletes itself when closed.
    static ClassicTilesWindow* showWindow();

    VKAppCatalogueViewItem* catalogueItem() const { return m_catalogueItem; }
    VKAppCollectionViewItem* gridItem() const { return m_gridItem; }

private:
    VKAppCatalogueViewItem* m_catalogueItem = nullptr;
    VKAppCollectionViewItem* m_gridItem = nullptr;
};
