#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QString>

#include <optional>
#include <random>

class QPainter;

/// What an emitter makes, read from one of our particle files: a JSON object in the main
/// bundle's Resources, "<name>.json". Every member is optional; angles are in degrees, with
/// 90 pointing up, and distances in points.
struct ParticleDefinition
{
    double birthRate = 40;      ///< particles per second
    int maxParticles = 400;     ///< at most this many alive at once
    double lifetime = 1.5;      ///< seconds
    double lifetimeRange = 0.5; ///< ± half of it
    double speed = 60;          ///< points per second
    double speedRange = 30;
    double emissionAngle = 90;
    double emissionRange = 360;
    QPointF positionRange{0, 0}; ///< births spread over this box around the emitter
    QPointF acceleration{0, 0};  ///< points per second², y up
    double scale = 1;            ///< of the texture's size
    double scaleRange = 0;
    double scaleSpeed = 0; ///< per second
    double alpha = 1;
    double alphaRange = 0;
    double alphaSpeed = -0.6; ///< per second
    double rotationSpeed = 0; ///< degrees per second
    QColor color{255, 255, 255};
    double colorBlendFactor = 0; ///< 0 keeps the texture's colours, 1 paints it all in `color`
    double textureSize = 16;     ///< side of the built-in soft dot, in points

    /// The definition in the file's text; nothing when it is no JSON object or a value has
    /// the wrong type or lies outside its range.
    static std::optional<ParticleDefinition> fromJson(const QByteArray& json);
};

/// A particle emitter that the particle view animates: births, motion and fading of its
/// particles, step by step, and their drawing. Coordinates are the scene's, y up.
class ParticleEmitter final
{
public:
    /// Our particle files are small; anything larger is not one of them.
    static constexpr qint64 MaxFileBytes = 64 * 1024;

    explicit ParticleEmitter(ParticleDefinition definition, quint32 seed = 1);

    /// The emitter of the particle file "<name>.json" in the main bundle's Resources; nothing
    /// when the file is missing, too large or not a particle file.
    static std::optional<ParticleEmitter> fromResource(const QString& name);

    const ParticleDefinition& definition() const { return m_definition; }
    QPointF position() const { return m_position; }
    void setPosition(const QPointF& position) { m_position = position; }
    /// The picture each particle shows; the built-in soft dot when none is set.
    void setParticleTexture(const QImage& texture);
    const QImage& particleTexture() const { return m_texture; }

    /// Moves the emitter on by that many seconds: new particles are born, the living ones
    /// move and fade, and those past their lifetime or fully faded go.
    void advance(double seconds);
    qsizetype particleCount() const { return m_particles.size(); }
    /// Draws the particles into a scene of that height (the scene's y goes up, Qt's down).
    void paint(QPainter& painter, qreal sceneHeight) const;

private:
    struct Particle
    {
        QPointF position;
        QPointF velocity;
        double age = 0;
        double lifetime = 1;
        double scale = 1;
        double alpha = 1;
        double rotation = 0;
    };

    double spread(double value, double range);
    void emitParticle();
    static QImage softDot(int side);

    ParticleDefinition m_definition;
    QPointF m_position;
    QImage m_texture;
    QImage m_tinted;
    QList<Particle> m_particles;
    double m_birthCredit = 0;
    std::mt19937 m_random;
};
