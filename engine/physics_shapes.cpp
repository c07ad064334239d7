// Shape descriptions -> Chipmunk shapes, and the mass properties the body gets from them.
//
// Mass and moment are computed here rather than by Chipmunk's density support: Chipmunk
// recomputes a body's mass whenever a shape with mass joins a space, which would undo an explicit
// setMass(). Every Chipmunk shape therefore has zero mass and the body's mass is set directly.
#include <chipmunk/chipmunk.h>

#include <algorithm>
#include <cmath>

#include "engine/internal/physics_impl.h"

namespace eng {

BodyDef defaultBodyDef() {
    return BodyDef{};
}

ShapeDef boxShape(Size size, PhysicsMaterial m, Vec2 offset) {
    ShapeDef s;
    s.kind = ShapeKind::Box;
    s.box = size;
    s.offset = offset;
    s.material = m;
    return s;
}

ShapeDef circleShape(float radius, PhysicsMaterial m, Vec2 offset) {
    ShapeDef s;
    s.kind = ShapeKind::Circle;
    s.radius = radius;
    s.offset = offset;
    s.material = m;
    return s;
}

ShapeDef polygonShape(std::vector<Vec2> points, PhysicsMaterial m) {
    ShapeDef s;
    s.kind = ShapeKind::Polygon;
    s.points = std::move(points);
    s.material = m;
    return s;
}

ShapeDef edgeChainShape(std::vector<Vec2> points, PhysicsMaterial m, float border) {
    ShapeDef s;
    s.kind = ShapeKind::EdgeChain;
    s.points = std::move(points);
    s.border = border;
    s.material = m;
    return s;
}

ShapeDef edgeSegmentShape(Vec2 a, Vec2 b, PhysicsMaterial m, float border) {
    ShapeDef s = edgeChainShape({a, b}, m, border);
    s.kind = ShapeKind::EdgeSegment;
    return s;
}

}  // namespace eng

namespace eng::physics {
namespace {

cpVect toCp(Vec2 v) {
    return cpv(v.x, v.y);
}

// One piece of collision geometry in body coordinates. Boxes and polygons become convex hulls,
// edge chains one capsule per link.
struct Piece {
    enum Kind { Poly, Circle, Segment } kind;
    std::vector<cpVect> verts;  // Poly: hull; Segment: a, b, and the neighbours before and after
    cpVect centre{0, 0};        // Circle
    double radius = 0;          // Circle radius, or the capsule radius of a segment
    const ShapeDef* def;
};

double edgeRadius(const ShapeDef& d) {
    return std::max(0.0f, d.border) * 0.5;
}

void addPolygon(std::vector<Piece>& out, const ShapeDef& d, std::vector<cpVect> pts) {
    if (pts.size() < 3) return;
    std::vector<cpVect> hull(pts.size());
    int n = cpConvexHull(static_cast<int>(pts.size()), pts.data(), hull.data(), nullptr, 0.0);
    hull.resize(n);
    // A flat or empty outline has no inside to push a ball out of; leave it out.
    if (n < 3 || std::fabs(cpAreaForPoly(n, hull.data(), 0.0)) <= 1e-9) return;
    out.push_back({Piece::Poly, std::move(hull), {0, 0}, 0, &d});
}

void addBox(std::vector<Piece>& out, const ShapeDef& d) {
    double hw = d.box.width * 0.5, hh = d.box.height * 0.5;
    cpVect c = toCp(d.offset);
    addPolygon(
        out, d,
        {cpv(c.x - hw, c.y - hh), cpv(c.x + hw, c.y - hh), cpv(c.x + hw, c.y + hh), cpv(c.x - hw, c.y + hh)});
}

void addEdges(std::vector<Piece>& out, const ShapeDef& d) {
    std::vector<cpVect> p;
    for (Vec2 v : d.points) p.push_back(toCp(v + d.offset));
    if (p.size() < 2) return;
    size_t links = d.kind == ShapeKind::EdgeSegment ? 1 : p.size() - 1;
    for (size_t i = 0; i < links; ++i) {
        if (cpveql(p[i], p[i + 1])) continue;  // a repeated point is no link
        // Neighbours let Chipmunk treat the chain as one smooth outline, so a ball rolling over a
        // joint is not caught on the end of the next link.
        cpVect prev = i > 0 ? p[i - 1] : p[i];
        cpVect next = i + 2 < p.size() ? p[i + 2] : p[i + 1];
        out.push_back({Piece::Segment, {p[i], p[i + 1], prev, next}, {0, 0}, edgeRadius(d), &d});
    }
}

std::vector<Piece> piecesOf(const std::vector<ShapeDef>& defs) {
    std::vector<Piece> out;
    for (const ShapeDef& d : defs) {
        switch (d.kind) {
            case ShapeKind::Box:
                addBox(out, d);
                break;
            case ShapeKind::Circle:
                if (d.radius > 0) out.push_back({Piece::Circle, {}, toCp(d.offset), d.radius, &d});
                break;
            case ShapeKind::Polygon: {
                std::vector<cpVect> pts;
                for (Vec2 v : d.points) pts.push_back(toCp(v + d.offset));
                addPolygon(out, d, std::move(pts));
                break;
            }
            case ShapeKind::EdgeChain:
            case ShapeKind::EdgeSegment:
                addEdges(out, d);
                break;
        }
    }
    return out;
}

double areaOf(const Piece& p) {
    switch (p.kind) {
        case Piece::Poly:
            return std::fabs(cpAreaForPoly(static_cast<int>(p.verts.size()), p.verts.data(), 0.0));
        case Piece::Circle:
            return cpAreaForCircle(0, p.radius);
        case Piece::Segment:
            return cpAreaForSegment(p.verts[0], p.verts[1], p.radius);
    }
    return 0;
}

double momentOf(const Piece& p, double mass) {
    switch (p.kind) {
        case Piece::Poly:
            return cpMomentForPoly(mass, static_cast<int>(p.verts.size()), p.verts.data(), cpvzero, 0.0);
        case Piece::Circle:
            return cpMomentForCircle(mass, 0, p.radius, p.centre);
        case Piece::Segment:
            return cpMomentForSegment(mass, p.verts[0], p.verts[1], p.radius);
    }
    return 0;
}

cpShape* chipmunkShape(cpBody* body, const Piece& p) {
    switch (p.kind) {
        case Piece::Poly:
            return cpPolyShapeNewRaw(body, static_cast<int>(p.verts.size()), p.verts.data(), 0.0);
        case Piece::Circle:
            return cpCircleShapeNew(body, p.radius, p.centre);
        case Piece::Segment: {
            cpShape* s = cpSegmentShapeNew(body, p.verts[0], p.verts[1], p.radius);
            cpSegmentShapeSetNeighbors(s, p.verts[2], p.verts[3]);
            return s;
        }
    }
    return nullptr;
}

}  // namespace

std::vector<cpShape*> buildShapes(cpBody* body, const std::vector<ShapeDef>& defs) {
    std::vector<cpShape*> shapes;
    for (const Piece& p : piecesOf(defs)) {
        cpShape* s = chipmunkShape(body, p);
        cpShapeSetElasticity(s, p.def->material.restitution);
        cpShapeSetFriction(s, p.def->material.friction);
        shapes.push_back(s);
    }
    return shapes;
}

double massOf(const std::vector<ShapeDef>& defs) {
    double mass = 0;
    for (const Piece& p : piecesOf(defs)) mass += std::max(0.0f, p.def->material.density) * areaOf(p);
    return mass;
}

double momentFor(const std::vector<ShapeDef>& defs, double mass) {
    std::vector<Piece> pieces = piecesOf(defs);
    double densityMass = 0, area = 0;
    for (const Piece& p : pieces) {
        densityMass += std::max(0.0f, p.def->material.density) * areaOf(p);
        area += areaOf(p);
    }
    bool byDensity = densityMass > 0;
    double total = byDensity ? densityMass : area;
    if (total <= 0) return 0;
    double moment = 0;
    for (const Piece& p : pieces) {
        double weight = byDensity ? std::max(0.0f, p.def->material.density) : 1.0;
        moment += momentOf(p, mass * weight * areaOf(p) / total);
    }
    return moment;
}

}  // namespace eng::physics
