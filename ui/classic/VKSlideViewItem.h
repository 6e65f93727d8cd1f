#pragma once

#include <QWidget>

/// An item of a slide show that shows the one view it is given. It owns what it shows: the
/// views it showed before are deleted.
class VKSlideViewItem : public QWidget
{
    Q_OBJECT

public:
    explicit VKSlideViewItem(QWidget* parent = nullptr);

    /// Shows exactly this view, filling the item, instead of whatever it showed.
    void setRepresentedObject(QWidget* view);
    QWidget* representedView() const { return m_view; }

private:
    QWidget* m_view = nullptr;
};
