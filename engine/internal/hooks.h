// Seams between engine parts that are built separately. Not for game code.
#pragma once

namespace eng {
class ParticleSystem;
class PhysicsBody;
class PhysicsWorld;
class Node;
}  // namespace eng

namespace eng::internal {

// Director side: particle systems are simulated by the frame step while their node is in the
// running scene and not paused. Called from the ParticleSystem constructor/destructor.
void registerParticleSystem(ParticleSystem* p);
void unregisterParticleSystem(ParticleSystem* p);

// Physics side: a body joins the world of the scene its node is in. The node calls attach when the
// body is set on a node already in a physics scene, or when the node (or an ancestor) is added to
// one; detach when it leaves that scene, when the body is replaced, and before the node is deleted.
void attachBody(PhysicsWorld* world, PhysicsBody* body);
void detachBody(PhysicsWorld* world, PhysicsBody* body);

}  // namespace eng::internal
