#pragma once

#include <QImage>
#include <QList>
#include <QWidget>

class LinkButton;
class QLabel;

/// The content of the About window: the application's icon, name and version, what it
/// does, links to the maker's pages, the notice line and the abbreviation at the bottom.
/// The window can be dragged by any point of it that is not a link.
class AboutView final : public QWidget
{
    Q_OBJECT

public:
    static constexpr int ViewWidth = 400;
    static constexpr int Padding = 32;
    static constexpr int Spacing = 24;
    static constexpr int IconSide = 80;
    static constexpr qreal IconCornerRadius = 16;
    static constexpr int DescriptionPadding = 40;
    /// The application's own icon, as the window shows it.
    static QImage applicationImage();

    /// A null image stands for a missing application image: the "globe" symbol shows instead.
    explicit AboutView(const QImage& applicationImage = AboutView::applicationImage(),
                       QWidget* parent = nullptr);

    bool showsApplicationImage() const { return !m_image.isNull(); }
    QLabel* nameLabel() const { return m_name; }
    QLabel* versionLabel() const { return m_version; }
    QLabel* descriptionLabel() const { return m_description; }
    QLabel* noticeLabel() const { return m_notice; }
    QLabel* abbreviationLabel() const { return m_abbreviation; }
    QList<LinkButton*> links() const { return m_links; }

protected:
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QWidget* buildIcon();
    QLabel* addLabel(const QString& text, qreal size, QFont::Weight weight, const QString& name);
    void applyColors();

    QImage m_image;
    QWidget* m_icon = nullptr;
    QLabel* m_name = nullptr;
    QLabel* m_version = nullptr;
    QLabel* m_description = nullptr;
    QLabel* m_notice = nullptr;
    QLabel* m_abbreviation = nullptr;
    QList<LinkButton*> m_links;
};
