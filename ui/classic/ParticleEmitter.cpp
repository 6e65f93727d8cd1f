/*
 * Reads a particle effect from JSON, simulates it and draws it. fromResource loads the text,
 * fromJson checks it into a ParticleDefinition, and the constructor prepares the texture before
 * any particle exists. From then on advance ages, moves, removes and births particles, and paint
 * only reads them. Randomness comes from one seeded generator per emitter, so the same seed,
 * definition and steps replay the same particles. Positions and angles have y pointing up until
 * paint flips them.
 */
#include "ParticleEmitter.h"

#include "platform/core/FileUtils.h"
#include "platform/core/MainBundle.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QRadialGradient>

#include <cmath>
#include <numbers>

using namespace Qt::StringLiterals;

namespace {

// A number member within [minimum, maximum]; absent keeps the default. False for a member
// of another type or out of range.
bool readNumber(const QJsonObject& object, const char* key, double& value, double minimum, double maximum)
{
    // The value is written only after the checks have passed, so a refused member leaves the
    // default in place.
    const QJsonValue member = object.value(QLatin1String(key));
    if (member.isUndefined())
        return true;
    if (!member.isDouble())
        return false;
    const double number = member.toDouble();
    if (!std::isfinite(number) || number < minimum || number > maximum)
        return false;
    value = number;
    return true;
}

// Takes an array of exactly two numbers. The limit applies to the magnitude of each coordinate, so
// negative values down to -limit pass, and an absent member keeps the default.
bool readPoint(const QJsonObject& object, const char* key, QPointF& value, double limit)
{
    const QJsonValue member = object.value(QLatin1String(key));
    if (member.isUndefined())
        return true;
    const QJsonArray pair = member.toArray();
    if (!member.isArray() || pair.size() != 2 || !pair.at(0).isDouble() || !pair.at(1).isDouble())
        return false;
    const double x = pair.at(0).toDouble();
    const double y = pair.at(1).toDouble();
    if (std::abs(x) > limit || std::abs(y) > limit)
        return false;
    value = QPointF(x, y);
    return true;
}

bool readColor(const QJsonObject& object, const char* key, QColor& value)
{
    const QJsonValue member = object.value(QLatin1String(key));
    if (member.isUndefined())
        return true;
    const QColor color = QColor::fromString(member.toString());
    if (!member.isString() || !color.isValid())
        return false;
    value = color;
    return true;
}

constexpr double Large = 1e5;

} // namespace

std::optional<ParticleDefinition> ParticleDefinition::fromJson(const QByteArray& json)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    ParticleDefinition d;
    // readNumber fills a double, so the count goes through a local one and is cut to an int at the
    // end: 250.9 becomes 250.
    double maxParticles = d.maxParticles;
    // The first refused member ends the chain, and the half-filled definition is dropped. The
    // minimum of 1 for textureSize keeps softDot from being asked for an empty image.
    const bool valid = readNumber(object, "birthRate", d.birthRate, 0, 10000) &&
                       readNumber(object, "maxParticles", maxParticles, 0, 5000) &&
                       readNumber(object, "lifetime", d.lifetime, 0, 60) &&
                       readNumber(object, "lifetimeRange", d.lifetimeRange, 0, 60) &&
                       readNumber(object, "speed", d.speed, -Large, Large) &&
                       readNumber(object, "speedRange", d.speedRange, 0, Large) &&
                       readNumber(object, "emissionAngle", d.emissionAngle, -360, 360) &&
                       readNumber(object, "emissionRange", d.emissionRange, 0, 360) &&
                       readPoint(object, "positionRange", d.positionRange, Large) &&
                       readPoint(object, "acceleration", d.acceleration, Large) &&
                       readNumber(object, "scale", d.scale, 0, 100) &&
                       readNumber(object, "scaleRange", d.scaleRange, 0, 100) &&
                       readNumber(object, "scaleSpeed", d.scaleSpeed, -100, 100) &&
                       readNumber(object, "alpha", d.alpha, 0, 1) &&
                       readNumber(object, "alphaRange", d.alphaRange, 0, 1) &&
                       readNumber(object, "alphaSpeed", d.alphaSpeed, -100, 100) &&
                       readNumber(object, "rotationSpeed", d.rotationSpeed, -Large, Large) &&
                       readColor(object, "color", d.color) &&
                       readNumber(object, "colorBlendFactor", d.colorBlendFactor, 0, 1) &&
                       readNumber(object, "textureSize", d.textureSize, 1, 512);
    if (!valid)
        return std::nullopt;
    d.maxParticles = int(maxParticles);
    return d;
}

ParticleEmitter::ParticleEmitter(ParticleDefinition definition, quint32 seed)
    : m_definition(std::move(definition)), m_random(seed)
{
    // Needs m_definition to be set already: the null texture makes setParticleTexture build the
    // soft dot from its textureSize.
    setParticleTexture({});
}

std::optional<ParticleEmitter> ParticleEmitter::fromResource(const QString& name)
{
    bool ok = false;
    const QByteArray bytes =
        FileUtils::readCapped(MainBundle::resourcePath() + u'/' + name + u".json"_s, MaxFileBytes, &ok);
    if (!ok)
        return std::nullopt;
    std::optional<ParticleDefinition> definition = ParticleDefinition::fromJson(bytes);
    if (!definition)
        return std::nullopt;
    // The default seed applies here, so two emitters from the same file, moved by the same steps,
    // show matching particles.
    return ParticleEmitter(std::move(*definition));
}

QImage ParticleEmitter::softDot(int side)
{
    QImage dot(side, side, QImage::Format_ARGB32_Premultiplied);
    dot.fill(Qt::transparent);
    QPainter painter(&dot);
    painter.setRenderHint(QPainter::Antialiasing);
    QRadialGradient glow(QPointF(side / 2.0, side / 2.0), side / 2.0);
    glow.setColorAt(0, Qt::white);
    glow.setColorAt(0.35, QColor(255, 255, 255, 180));
    glow.setColorAt(1, Qt::transparent);
    painter.setPen(Qt::NoPen);
    painter.setBrush(glow);
    painter.drawEllipse(QRectF(0, 0, side, side));
    return dot;
}

void ParticleEmitter::setParticleTexture(const QImage& texture)
{
    m_texture = texture.isNull() ? softDot(int(m_definition.textureSize)) : texture;
    // The blend is worked out once: every particle of an emitter has the same colour.
    m_tinted = m_texture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (m_definition.colorBlendFactor > 0) {
        QPainter painter(&m_tinted);
        // SourceAtop keeps the texture's own alpha, so its transparent parts stay transparent.
        // With a factor of 0.25 and an opaque colour, a solid pixel ends up one quarter colour and
        // three quarters texture.
        painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
        painter.setOpacity(m_definition.colorBlendFactor);
        painter.fillRect(m_tinted.rect(), m_definition.color);
    }
}

double ParticleEmitter::spread(double value, double range)
{
    // The range is the full width of the spread: 1.5 with a range of 0.5 gives values from 1.25 to
    // 1.75. A zero range returns early and draws no random number.
    if (range <= 0)
        return value;
    std::uniform_real_distribution<double> offset(-range / 2, range / 2);
    return value + offset(m_random);
}

void ParticleEmitter::emitParticle()
{
    const ParticleDefinition& d = m_definition;
    Particle particle;
    particle.position = m_position + QPointF(spread(0, d.positionRange.x()), spread(0, d.positionRange.y()));
    // An angle of 90 degrees has cosine 0 and sine 1, so the velocity below points straight up.
    const double angle = spread(d.emissionAngle, d.emissionRange) * std::numbers::pi / 180.0;
    const double speed = spread(d.speed, d.speedRange);
    particle.velocity = QPointF(std::cos(angle) * speed, std::sin(angle) * speed);
    // A range wider than twice its value can push the result below zero, so lifetime is held at
    // 0.05 seconds or more, and scale and alpha are clamped too.
    particle.lifetime = std::max(0.05, spread(d.lifetime, d.lifetimeRange));
    particle.scale = std::max(0.0, spread(d.scale, d.scaleRange));
    particle.alpha = std::clamp(spread(d.alpha, d.alphaRange), 0.0, 1.0);
    m_particles.append(particle);
}

void ParticleEmitter::advance(double seconds)
{
    const ParticleDefinition& d = m_definition;
    for (Particle& particle : m_particles) {
        particle.age += seconds;
        particle.velocity += d.acceleration * seconds;
        particle.position += particle.velocity * seconds;
        particle.scale = std::max(0.0, particle.scale + d.scaleSpeed * seconds);
        particle.alpha = std::clamp(particle.alpha + d.alphaSpeed * seconds, 0.0, 1.0);
        particle.rotation += d.rotationSpeed * seconds;
    }
    // Removal comes before the births, so the places it frees can be filled in the same step, and
    // newborn particles first move in the next one.
    m_particles.removeIf([](const Particle& particle) {
        return particle.age >= particle.lifetime || particle.alpha <= 0 || particle.scale <= 0;
    });
    // Fractions of a birth carry over: a rate of 50 at steps of 0.025 seconds adds 1.25, so one
    // particle is born and 0.25 stays; the fourth step reaches 2 and bears two.
    m_birthCredit += d.birthRate * seconds;
    while (m_birthCredit >= 1) {
        // The credit is spent even at the particle limit, so no burst follows when places become
        // free.
        m_birthCredit -= 1;
        if (m_particles.size() < d.maxParticles)
            emitParticle();
    }
}

void ParticleEmitter::paint(QPainter& painter, qreal sceneHeight) const
{
    const QSizeF textureSize = m_tinted.deviceIndependentSize();
    // The painter's opacity carries the scene's alpha, and multiplying keeps both: 0.5 from the
    // painter and a particle alpha of 0.4 draw at 0.2.
    const qreal baseOpacity = painter.opacity();
    for (const Particle& particle : m_particles) {
        const QSizeF size = textureSize * particle.scale;
        painter.save();
        // In a scene 100 high, y 30 lands at 70. Flipping y also reverses the sense of turning,
        // hence the negated rotation.
        painter.translate(particle.position.x(), sceneHeight - particle.position.y());
        painter.rotate(-particle.rotation);
        painter.setOpacity(baseOpacity * particle.alpha);
        painter.drawImage(QRectF(QPointF(-size.width() / 2, -size.height() / 2), size), m_tinted);
        painter.restore();
    }
}
