#pragma once

#include <QAbstractButton>
#include <QUrl>

/// A text link in LinkButtonStyle that opens its destination in the user's web browser when
/// released over it. A destination that is not a valid https address disables it.
class LinkButton final : public QAbstractButton
{
    Q_OBJECT

public:
    LinkButton(const QString& title, const QUrl& destination, QWidget* parent = nullptr);

    QUrl destination() const { return m_destination; }
    /// The opacity the label is drawn with now.
    qreal labelOpacity() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void open();

    QUrl m_destination;
};
