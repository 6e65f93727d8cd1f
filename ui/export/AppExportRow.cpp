/*
 * Paints one selectable row with icon, name and address, and places a real checkbox child near its
 * left edge. A click or Space only calls the toggle callback; the row does not change its own
 * selection, which follows when the owner calls setSelected. Painting also drives the icon: until
 * it is loaded, paintEvent draws a placeholder and starts a single background decode, whose end
 * triggers another repaint.
 */
#include "AppExportRow.h"

#include "ui/kit/DesignTokens.h"
#include "ui/kit/KitPainting.h"
#include "ui/kit/SystemStyleButton.h"

#include "platform/core/Dispatch.h"
#include "platform/gui/Symbols.h"
#include "platform/gui/SystemColors.h"
#include "platform/gui/SystemFont.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

QFont nameFont()
{
    return SystemFont::font(AppExportRow::NameFontSize);
}

QFont addressFont()
{
    return SystemFont::font(AppExportRow::AddressFontSize);
}

} // namespace

AppExportRow::AppExportRow(const ExportApp& app, bool isSelected, bool isEven, std::function<void()> onToggle,
                           QWidget* parent)
    : QWidget(parent), m_app(app), m_isSelected(isSelected), m_isEven(isEven),
      m_onToggle(std::move(onToggle)),
      m_checkbox(new SystemStyleButton(QString(), SystemStyleButton::Style::borderless,
                                       SystemStyleButton::ControlSize::small, {}, this))
{
    setObjectName(u"appExportRow"_s);
    setFocusPolicy(Qt::StrongFocus);
    setFixedHeight(rowHeight());
    setAccessibleName(m_app.url.isEmpty() ? m_app.name : m_app.name + u", "_s + m_app.url);
    // The row is the one keyboard stop; the checkbox is there for the pointer.
    m_checkbox->setObjectName(u"rowCheckbox"_s);
    m_checkbox->setFocusPolicy(Qt::NoFocus);
    m_checkbox->setCheckable(true);
    m_checkbox->setFixedWidth(CheckboxWidth);
    m_checkbox->setAccessibleName(tr("Select %1").arg(m_app.name));
    // clicked, unlike toggled, is not emitted by setChecked, so updateCheckbox can set the state
    // without calling back into the owner.
    connect(m_checkbox, &QAbstractButton::clicked, this, [this] {
        if (m_onToggle)
            m_onToggle();
    });
    // Called directly, because setSelected returns early for the state that is already stored.
    updateCheckbox();
}

int AppExportRow::rowHeight()
{
    // The address line is counted even for an app without an address, which keeps all rows equally
    // high. Font heights of 16 and 13 give 16 + 1 + 13 = 30, more than the icon's 28, so the row
    // is 2 × 8 + 30 = 46 high.
    const int texts = QFontMetrics(nameFont()).height() + TextSpacing + QFontMetrics(addressFont()).height();
    return 2 * VerticalPadding + qMax(IconSide, texts);
}

QString AppExportRow::checkboxSymbol(bool isSelected)
{
    return isSelected ? u"checkmark.square.fill"_s : u"square"_s;
}

void AppExportRow::setSelected(bool selected)
{
    if (m_isSelected == selected)
        return;
    m_isSelected = selected;
    updateCheckbox();
}

void AppExportRow::updateCheckbox()
{
    m_checkbox->setSymbol(checkboxSymbol(m_isSelected));
    m_checkbox->setForeground(m_isSelected ? Tokens::Colors::systemAccent()
                                           : ColorToken::system(SystemColors::Role::TertiaryLabel));
    // The symbol alone is just a picture; the checked state is what assistive technology reads
    // from the button.
    m_checkbox->setChecked(m_isSelected);
}

QColor AppExportRow::backgroundColor() const
{
    return m_isEven ? SystemColors::clear() : palette().color(QPalette::AlternateBase);
}

void AppExportRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int height = m_checkbox->sizeHint().height();
    // The row has no layout, so the checkbox is centred by hand at each resize. A checkbox 20 high
    // in a row of 46 lands at y = 13.
    m_checkbox->setGeometry(HorizontalPadding, (this->height() - height) / 2, CheckboxWidth, height);
}

void AppExportRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.fillRect(rect(), backgroundColor());

    // The columns add up from the left: the icon starts at 20 + 20 + 12 = 52 and the text at 52 +
    // 28 + 12 = 92.
    const qreal iconLeft = HorizontalPadding + CheckboxWidth + Spacing;
    paintIcon(painter, QRectF(iconLeft, (height() - IconSide) / 2.0, IconSide, IconSide));

    const qreal textLeft = iconLeft + IconSide + Spacing;
    // A row 300 wide leaves 300 - 92 - 20 = 188 for the text. A row too narrow for its text column
    // gets 0 instead of a negative width.
    const int textWidth = qMax(0, width() - int(textLeft) - HorizontalPadding);
    const QFontMetrics nameMetrics(nameFont());
    const QFontMetrics addressMetrics(addressFont());
    // Without an address only the name's height counts, so the name sits in the middle of the row.
    const int textHeight =
        nameMetrics.height() + (m_app.url.isEmpty() ? 0 : TextSpacing + addressMetrics.height());
    const qreal top = (height() - textHeight) / 2.0;
    painter.setFont(nameFont());
    painter.setPen(SystemColors::resolve(SystemColors::Role::Label, palette()));
    // drawText takes the baseline at this point, not the top of the text, hence the added ascent.
    painter.drawText(QPointF(textLeft, top + nameMetrics.ascent()),
                     nameMetrics.elidedText(m_app.name, Qt::ElideRight, textWidth));
    if (!m_app.url.isEmpty()) {
        painter.setFont(addressFont());
        painter.setPen(SystemColors::resolve(SystemColors::Role::SecondaryLabel, palette()));
        painter.drawText(
            QPointF(textLeft, top + nameMetrics.height() + TextSpacing + addressMetrics.ascent()),
            addressMetrics.elidedText(m_app.url, Qt::ElideRight, textWidth));
    }

    if (hasFocus()) {
        QColor ring = Tokens::Colors::systemAccent().resolve(palette());
        ring.setAlphaF(0.6);
        painter.setPen(QPen(ring, 2));
        painter.setBrush(Qt::NoBrush);
        // The pen is 2 wide and centred on a path inset by 2, so the ring covers pixels 1 to 3
        // from the edge and is not cut off by the widget's bounds.
        painter.drawPath(KitPainting::roundedRect(QRectF(rect()).adjusted(2, 2, -2, -2), 4));
    }
}

void AppExportRow::paintIcon(QPainter& painter, const QRectF& frame)
{
    // The image is fetched here only once it is loaded, so painting does not have to wait for the
    // decoding. A loaded icon with a null image falls through to the placeholder and asks for
    // nothing more.
    if (m_app.icon.isLoaded()) {
        const QImage image = m_app.icon.image().largestRepresentation();
        if (!image.isNull()) {
            const QRectF target = KitPainting::fittedCentred(image.size(), frame);
            const QPainterPath clip = KitPainting::roundedRect(target, IconCornerRadius);
            // Drawn before the clip is set, which would otherwise cut off the part of the shadow
            // outside the icon.
            KitPainting::drawShadow(painter, clip, Tokens::Colors::shadowBlack10().resolve(palette()), 1,
                                    QPointF(0, 0.5));
            // The clip must not outlive the icon, as paintEvent draws the texts and the focus ring
            // with the same painter.
            painter.save();
            painter.setClipPath(clip);
            painter.drawImage(target, image);
            painter.restore();
            return;
        }
    } else {
        requestIcon();
    }
    const QPixmap symbol = Symbols::pixmap(
        u"app.fill"_s, PlaceholderSymbolSize,
        SystemColors::resolve(SystemColors::Role::QuaternaryLabel, palette()), devicePixelRatioF());
    // Centres the symbol in the frame: half of 28 minus half of 18 leaves a margin of 5 on each
    // side.
    painter.drawPixmap(frame.center() - QPointF(PlaceholderSymbolSize, PlaceholderSymbolSize) / 2.0, symbol);
}

void AppExportRow::requestIcon()
{
    if (m_iconRequested)
        return;
    // Set before the work starts and not reset afterwards, so repaints during the decoding start
    // no second task.
    m_iconRequested = true;
    // Decoding a bundle's icon takes longer than a frame; the list never waits for it.
    const QPointer<AppExportRow> row(this);
    // The task gets its own copy of the icon, because the row may be deleted while the decoding
    // runs. The guarded row pointer is tested only back on the main thread, where widgets live.
    const DeferredImage icon = m_app.icon;
    Dispatch::global([row, icon] {
        icon.image();
        Dispatch::main([row] {
            // The repaint goes through paintIcon again, which checks afresh whether the icon is
            // loaded.
            if (row)
                row->update();
        });
    });
}

void AppExportRow::mousePressEvent(QMouseEvent* event)
{
    // Taken here, so that the release comes back to the row.
    if (event->button() == Qt::LeftButton) {
        event->accept();
        setFocus(Qt::MouseFocusReason);
        return;
    }
    QWidget::mousePressEvent(event);
}

void AppExportRow::mouseReleaseEvent(QMouseEvent* event)
{
    // Releasing outside the row cancels the click, as with an ordinary button.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onToggle) {
        event->accept();
        m_onToggle();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void AppExportRow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space && m_onToggle) {
        event->accept();
        m_onToggle();
        return;
    }
    // QWidget ignores keys it has no use for, so arrow keys, for example, travel on to the parent.
    QWidget::keyPressEvent(event);
}
