#pragma once

#include <QLabel>

#include <optional>

/// A label whose text takes a line height, line spacing, letter spacing, alignment and a
/// soft shadow from its ten properties. The properties take effect when the label is
/// loaded (awakeFromNib) and each time its text is set through setStringValue.
class PCCustomLabel : public QLabel
{
    Q_OBJECT
    Q_PROPERTY(bool enableLineHeight MEMBER m_enableLineHeight)
    Q_PROPERTY(bool enableLineSpacing MEMBER m_enableLineSpacing)
    Q_PROPERTY(bool enableCharacterSpacing MEMBER m_enableCharacterSpacing)
    Q_PROPERTY(bool isCenter MEMBER m_isCenter)
    Q_PROPERTY(bool isJustified MEMBER m_isJustified)
    Q_PROPERTY(bool isRight MEMBER m_isRight)
    Q_PROPERTY(bool isShadow MEMBER m_isShadow)
    Q_PROPERTY(float lineHeight MEMBER m_lineHeight)
    Q_PROPERTY(float lineSpacing MEMBER m_lineSpacing)
    Q_PROPERTY(float characterSpacing MEMBER m_characterSpacing)

public:
    static constexpr qreal DefaultKerning = -0.4;
    static constexpr qreal ShadowBlurRadius = 4;
    static QColor shadowColor() { return QColor::fromRgbF(0, 0, 0, 0.2f); }
    /// The shadow falls 2 above the text: (0, 2) with the origin at the lower left.
    static QPointF shadowOffset() { return QPointF(0, -2); }

    /// How the text was last styled.
    struct Style
    {
        Qt::Alignment alignment = Qt::AlignLeft;
        /// A fixed height of each line.
        std::optional<qreal> lineHeight;
        /// Extra space between lines.
        qreal lineSpacing = 0;
        qreal kerning = DefaultKerning;
        bool shadow = false;
    };

    explicit PCCustomLabel(QWidget* parent = nullptr);

    bool enableLineHeight() const { return m_enableLineHeight; }
    void setEnableLineHeight(bool enable) { m_enableLineHeight = enable; }
    bool enableLineSpacing() const { return m_enableLineSpacing; }
    void setEnableLineSpacing(bool enable) { m_enableLineSpacing = enable; }
    bool enableCharacterSpacing() const { return m_enableCharacterSpacing; }
    void setEnableCharacterSpacing(bool enable) { m_enableCharacterSpacing = enable; }
    bool isCenter() const { return m_isCenter; }
    void setIsCenter(bool center) { m_isCenter = center; }
    bool isJustified() const { return m_isJustified; }
    void setIsJustified(bool justified) { m_isJustified = justified; }
    bool isRight() const { return m_isRight; }
    void setIsRight(bool right) { m_isRight = right; }
    bool isShadow() const { return m_isShadow; }
    void setIsShadow(bool shadow) { m_isShadow = shadow; }
    float lineHeight() const { return m_lineHeight; }
    void setLineHeight(float height) { m_lineHeight = height; }
    float lineSpacing() const { return m_lineSpacing; }
    void setLineSpacing(float spacing) { m_lineSpacing = spacing; }
    float characterSpacing() const { return m_characterSpacing; }
    void setCharacterSpacing(float spacing) { m_characterSpacing = spacing; }

    /// The label has been set up: styles its text.
    void awakeFromNib();
    QString stringValue() const { return m_stringValue.value_or(QString()); }
    /// Sets the text, or no text at all (nothing is styled then), and styles it.
    void setStringValue(const std::optional<QString>& value);

    /// The style the properties give now.
    Style styleFromProperties() const;
    /// The style the text was last given; nothing while it has never been styled.
    const std::optional<Style>& appliedStyle() const { return m_applied; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void updateString();
    void layoutText(class QTextDocument& document, qreal width) const;

    bool m_enableLineHeight = false;
    bool m_enableLineSpacing = false;
    bool m_enableCharacterSpacing = false;
    bool m_isCenter = false;
    bool m_isJustified = false;
    bool m_isRight = false;
    bool m_isShadow = false;
    float m_lineHeight = 0;
    float m_lineSpacing = 0;
    float m_characterSpacing = 0;

    std::optional<QString> m_stringValue;
    std::optional<Style> m_applied;
};
