/*
 * Stacks a title, a line edit and an optional help text, and marks all but the edit's own content
 * when there is an error. The line edit holds the text; setError stores the flag and calls
 * applyColors, which recolours the labels and repaints an overlay that reads outlineColor as it
 * paints. Palette changes take the same path.
 */
#include "TessavineTextField.h"

#include "DesignTokens.h"
#include "KitPainting.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Drawn over the line edit, so the field keeps its own look and content colours.
class FieldOutline final : public QWidget
{
public:
    // Being a child of the edit, the outline is painted above it and is destroyed with it.
    FieldOutline(TessavineTextField* field, QLineEdit* edit) : QWidget(edit), m_field(field)
    {
        // The overlay covers the whole edit, so without this it would swallow clicks meant for the
        // text.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        edit->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // No layout manages the overlay, so it follows the edit's size by watching its resize
        // events.
        if (event->type() == QEvent::Resize)
            setGeometry(static_cast<QWidget*>(watched)->rect());
        // The edit must still handle the event itself, so nothing is filtered out.
        return false;
    }

    void paintEvent(QPaintEvent*) override
    {
        const QColor color = m_field->outlineColor();
        // Without an error the colour is clear, and the edit shows through untouched.
        if (color.alpha() == 0)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.strokePath(KitPainting::roundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5),
                                                    TessavineTextField::OutlineRadius),
                           QPen(color, 1));
    }

private:
    // Not owned: the field is the parent of the edit this overlay sits on.
    TessavineTextField* m_field;
};

} // namespace

TessavineTextField::TessavineTextField(const QString& title, const QString& placeholder, QWidget* parent)
    : QWidget(parent), m_titleLabel(new QLabel(title, this)), m_lineEdit(new QLineEdit(this)),
      m_helpLabel(new QLabel(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(Spacing);
    m_titleLabel->setObjectName(u"title"_s);
    m_titleLabel->setTextFormat(Qt::PlainText);
    m_titleLabel->setFont(Tokens::Fonts::subheadlineMediumFont().font());
    m_lineEdit->setObjectName(u"textField"_s);
    m_lineEdit->setPlaceholderText(placeholder);
    // Named by its title, as a screen reader reads a labelled field.
    m_titleLabel->setBuddy(m_lineEdit);
    m_helpLabel->setObjectName(u"helpText"_s);
    m_helpLabel->setTextFormat(Qt::PlainText);
    m_helpLabel->setWordWrap(true);
    m_helpLabel->setFont(Tokens::Fonts::captionFont().font());
    // Starts hidden like any empty help text, so the layout reserves no room or spacing for it.
    m_helpLabel->hide();
    layout->addWidget(m_titleLabel);
    layout->addWidget(m_lineEdit);
    layout->addWidget(m_helpLabel);
    // Must exist before applyColors runs, which repaints it.
    m_outline = new FieldOutline(this, m_lineEdit);
    connect(m_lineEdit, &QLineEdit::textChanged, this, &TessavineTextField::textChanged);
    applyColors();
}

QString TessavineTextField::text() const
{
    return m_lineEdit->text();
}

void TessavineTextField::setText(const QString& text)
{
    // The edit's textChanged is forwarded, so setting a different text from code is reported just
    // like typing; setting the same text is not.
    m_lineEdit->setText(text);
}

void TessavineTextField::setError(bool isError)
{
    m_isError = isError;
    applyColors();
}

void TessavineTextField::setHelpText(const QString& helpText)
{
    m_helpLabel->setText(helpText);
    m_helpLabel->setVisible(!helpText.isEmpty());
}

QString TessavineTextField::helpText() const
{
    return m_helpLabel->text();
}

QLabel* TessavineTextField::helpLabel() const
{
    // Null stands for "no help text shown", so callers must check the result before using it.
    return m_helpLabel->text().isEmpty() ? nullptr : m_helpLabel;
}

QColor TessavineTextField::outlineColor() const
{
    // Worked out from the error flag and the current palette at each call, so a repaint is enough
    // to pick up a change in either.
    return m_isError ? Tokens::Colors::errorRed().resolve(palette()) : SystemColors::clear();
}

void TessavineTextField::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        applyColors();
}

void TessavineTextField::applyColors()
{
    const QPalette& palette = this->palette();
    const QColor red = Tokens::Colors::errorRed().resolve(palette);
    KitPainting::setTextColor(m_titleLabel, m_isError ? red : Tokens::Colors::primaryText().resolve(palette));
    KitPainting::setTextColor(m_helpLabel,
                              m_isError ? red : Tokens::Colors::secondaryText().resolve(palette));
    // The overlay stores no colour of its own; it has to be told to paint again when the flag or
    // the palette changes.
    m_outline->update();
}
