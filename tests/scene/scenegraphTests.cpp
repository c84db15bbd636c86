// Scene graph structure, per-frame transforms, visibility, materials and pass selection.
#include "core/cFrameListenerRegistry.h"
#include "math/constants.h"
#include "scene/cScenegraph.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

using namespace qvr;

namespace {


// Exercises cScenegraph and its nodes directly, with no files: ids and the default camera of a
// fresh graph, how update turns local position, rotation and scale into world values and which
// nodes it recomputes, visibility and material inheritance as seen by collectRenderables,
// pre-order searches, selectPassNodes, reparenting, removal and fatal camera indexes. The
// Scenegraph fixture gives each test a fresh graph; group and mesh create nodes through the graph
// and attach them, and update runs one step from the root with zero elapsed time. World values and
// inherited materials change only once update runs, so most checks call it after a change.
void expectVec(const cVec3f& v, float x, float y, float z, float eps = 1e-4f)
{
    EXPECT_NEAR(v.x, x, eps);
    EXPECT_NEAR(v.y, y, eps);
    EXPECT_NEAR(v.z, z, eps);
}

// A fresh graph per test; nodes made here are attached under the root.
class Scenegraph : public ::testing::Test {
protected:
    // Creates the node through the graph, so it takes the next id, then names it and attaches it
    // under parent or, when none is given, under the root.
    cSpatialNode* group(const char* name, cSpatialNode* parent = nullptr)
    {
        cSpatialNode* n = mGraph.createSpatialNode();
        n->getName() = name;
        (parent ? parent : mGraph.getRoot())->addChild(n);
        return n;
    }

    // Same for a geometry node, but a parent is required here.
    cGeometryNode* mesh(const char* name, cSpatialNode* parent)
    {
        cGeometryNode* n = mGraph.createGeometryNode();
        n->getName() = name;
        parent->addChild(n);
        return n;
    }

    void update() { mGraph.update(mGraph.getRoot(), 0.0f); }

    cScenegraph mGraph;
};

// Counts calls to countNodeEvent; a test resets it just before the update it measures.
int gNodeEvents = 0;
void countNodeEvent() { ++gNodeEvents; }

} // namespace

TEST_F(Scenegraph, FreshGraphHasRootAndDefaultCamera)
{
    cSpatialNode* root = mGraph.getRoot();
    EXPECT_EQ(root->getName(), "qvr_root");
    EXPECT_EQ(root->getId(), 0);
    ASSERT_NE(root->getMaterials(), nullptr);
    EXPECT_EQ(root->getMaterials()->size(), 1u);
    ASSERT_EQ(root->getChildren().size(), 1u);
    cSpatialNode* camera = root->getChildren()[0].get();
    EXPECT_EQ(camera->getName(), "qvr_defcam");
    EXPECT_EQ(camera->getId(), 1);
    EXPECT_EQ(camera->getParentId(), 0);
    EXPECT_EQ(camera->getType(), kNodeCamera);
    EXPECT_EQ(mGraph.getCameraCount(), 1);
    EXPECT_EQ(mGraph.getCamera(0), camera);
    EXPECT_EQ(mGraph.getActiveCamera(), camera);

    // Ids follow creation order, root 0 and camera 1, so the first node made here gets 2; creating
    // a node does not attach it.
    cSpatialNode* made = mGraph.createSpatialNode();
    EXPECT_EQ(made->getId(), 2);
    EXPECT_EQ(made->getParent(), nullptr);
    EXPECT_EQ(root->getChildren().size(), 1u);
    const std::unique_ptr<cLinkNode> link(mGraph.createLinkNode());  // id 3, never attached
    EXPECT_EQ(link->getType(), kNodeLink);
    EXPECT_EQ(mGraph.peekNextId(), 4);
    // made was never attached, so the test frees it itself, as the unique_ptr does for link.
    delete made;
}

TEST_F(Scenegraph, ParentPositionGoesInBeforeScaleAndRotation)
{
    cSpatialNode* root = mGraph.getRoot();
    root->setPosition(cVec3f(5, 0, 0));
    root->scale.set(2, 2, 2);
    cSpatialNode* child = group("child");
    child->setPosition(cVec3f(1, 0, 0));
    update();
    expectVec(root->getWorldPosition(), 5, 0, 0);
    // (P + p) * S with the root's position 5, the child's 1 and scale 2 gives (5 + 1) * 2 = 12;
    // the scale 2 is inherited.
    expectVec(child->getWorldPosition(), 12, 0, 0);
    expectVec(child->getWorldScale(), 2, 2, 2);

    // A quarter turn of the parent about z rotates the child's (P + p) * S.
    cSpatialNode* parent = group("parent");
    cSpatialNode* leaf = group("leaf", parent);
    leaf->setPosition(cVec3f(1, 0, 0));
    parent->getRotation().setAxisAngle(kPi / 2, cVec3f(0, 0, 1));
    update();
    // parent: R_root((5 + 0) * 2) = (10, 0, 0); leaf: R((10 + 1) * 2) = (0, 22, 0).
    expectVec(parent->getWorldPosition(), 10, 0, 0);
    expectVec(leaf->getWorldPosition(), 0, 22, 0);
    // A quarter turn about z is the quaternion with w = cos(pi/4) and z = sin(pi/4); a 1 at row 1,
    // column 0 of the matrix sends x to y.
    const cQuaternion& w = leaf->getWorldRotation();
    EXPECT_NEAR(w.w, std::cos(kPi / 4), 1e-5f);
    EXPECT_NEAR(w.z, std::sin(kPi / 4), 1e-5f);
    EXPECT_NEAR(leaf->getWorldRotationMatrix().at(1, 0), 1, 1e-5f);
}

TEST_F(Scenegraph, OnlyDirtyNodesAndTheirSubtreesAreRecomputed)
{
    cSpatialNode* a = group("a");
    cSpatialNode* b = group("b", a);
    cSpatialNode* other = group("other");
    update();
    // The first update clears the dirty flag; after a second update with nothing changed no node
    // reports a world change.
    EXPECT_FALSE(a->isDirty());
    update();
    EXPECT_FALSE(a->hasWorldChanged());
    EXPECT_FALSE(b->hasWorldChanged());

    // Moving a marks it dirty; the next update recomputes a and its child b but leaves the sibling
    // other alone.
    a->translate(cVec3f(0, 3, 0));
    update();
    EXPECT_TRUE(a->hasWorldChanged());
    EXPECT_TRUE(b->hasWorldChanged());
    EXPECT_FALSE(other->hasWorldChanged());
    expectVec(b->getWorldPosition(), 0, 3, 0);

    // Writing the scale alone marks nothing.
    a->scale.set(3, 3, 3);
    update();
    EXPECT_FALSE(a->hasWorldChanged());
    // The world scale keeps its old value 1 because writing the field directly set no dirty flag.
    EXPECT_EQ(a->getWorldScale().x, 1);

    // Every visited node fires frame event 5 once.
    getFrameListenerRegistry().addCallback(kEventNodeUpdate, countNodeEvent);
    gNodeEvents = 0;
    // The event fires for each visited node even on an update where nothing is dirty.
    update();
    EXPECT_EQ(gNodeEvents, 5);  // root, camera, a, b, other
}

TEST_F(Scenegraph, HiddenSubtreesAndInheritedMaterials)
{
    cSpatialNode* a = group("a");
    cGeometryNode* m1 = mesh("m1", a);
    cSpatialNode* hidden = group("hidden", a);
    cGeometryNode* m2 = mesh("m2", hidden);
    cLinkNode* link = mGraph.createLinkNode();
    a->addChild(link);
    // Hiding a group hides its subtree on update: m2 keeps its own flag true while isVisible
    // reports false.
    hidden->setVisible(false);
    update();
    EXPECT_FALSE(m2->isVisible());
    EXPECT_TRUE(m2->getOwnVisible());

    std::vector<cSpatialNode*> drawn;
    // Nodes for camera 0 come back in pre-order, and m2 under the hidden group is left out.
    mGraph.collectRenderables(0, drawn);
    // The root owns a material list; plain groups do not.
    EXPECT_EQ(drawn, (std::vector<cSpatialNode*>{mGraph.getRoot(), m1, link}));

    EXPECT_EQ(m1->getEffectiveMaterials(), mGraph.getRoot()->getMaterials());
    // Changing a's material gives a its own list, but m1 sees it only from the next update on,
    // when a also starts being collected.
    a->getMaterial().getBlendingState().setMode(kBlendAdditive);
    EXPECT_EQ(m1->getEffectiveMaterials(), mGraph.getRoot()->getMaterials());
    update();
    EXPECT_EQ(m1->getEffectiveMaterials(), a->getMaterials());
    drawn.clear();
    mGraph.collectRenderables(0, drawn);
    EXPECT_EQ(drawn, (std::vector<cSpatialNode*>{mGraph.getRoot(), a, m1, link}));
}

TEST_F(Scenegraph, SearchesArePreOrder)
{
    cSpatialNode* a = group("twin");
    cSpatialNode* deep = group("twin", a);
    group("twin");
    // The first twin in pre-order is a itself, ahead of its child deep and the later sibling.
    EXPECT_EQ(mGraph.findNode("twin"), a);
    EXPECT_EQ(a->findByName("twin"), a);
    EXPECT_EQ(mGraph.findNode("nobody"), nullptr);
    EXPECT_EQ(mGraph.getRoot()->findById(deep->getId()), deep);
    EXPECT_EQ(mGraph.getRoot()->findById(999), nullptr);
    mesh("m", deep);
    std::vector<cSpatialNode*> meshes;
    // collectByType walks the whole tree; the only geometry node is m under deep.
    mGraph.getRoot()->collectByType(kNodeGeometry, meshes);
    ASSERT_EQ(meshes.size(), 1u);
    EXPECT_EQ(meshes[0]->getParent(), deep);
}

TEST_F(Scenegraph, SelectPassNodesAppliesIncludeAndExcludeSubtrees)
{
    cGeometryNode* a = mesh("A", mGraph.getRoot());
    cGeometryNode* b = mesh("B", a);
    cGeometryNode* bChild = mesh("B child", b);
    cGeometryNode* c = mesh("C", a);
    cGeometryNode* outside = mesh("outside", mGraph.getRoot());
    update();
    std::vector<cSpatialNode*> renderables;
    mGraph.collectRenderables(0, renderables);
    // Indices into renderables: 0 root, 1 A, 2 B, 3 B child, 4 C, 5 outside.
    const std::vector<cSpatialNode*> expected{mGraph.getRoot(), a, b, bChild, c, outside};
    ASSERT_EQ(renderables, expected);

    cRenderPass pass;
    pass.include = {{a, 0}};
    pass.exclude = {b};
    std::vector<cSpatialNode*> nodes(renderables.size(), nullptr);
    std::vector<int32_t> flags(renderables.size(), 0);
    nodes[5] = outside;  // not reached: keeps what it held
    flags[5] = 9;
    // Fills nodes and flags in place by index: entries in an include subtree take the node and
    // that entry's flag, entries in an exclude subtree become nullptr, and indices reached by
    // neither, the root at 0 and outside at 5, keep what they held.
    mGraph.selectPassNodes(renderables, nodes, flags, pass);
    EXPECT_EQ(nodes, (std::vector<cSpatialNode*>{nullptr, a, nullptr, nullptr, c, outside}));
    EXPECT_EQ(flags[5], 9);

    // A later include entry overwrites the flag; the excluded subtree stays cleared.
    pass.include = {{a, 0}, {c, 2}, {b, 1}};
    // With C listed after A, C's flag becomes 2 while A keeps 0; B's own include entry does not
    // bring back B or its child from the exclude list.
    mGraph.selectPassNodes(renderables, nodes, flags, pass);
    EXPECT_EQ(flags[4], 2);
    EXPECT_EQ(flags[1], 0);
    EXPECT_EQ(nodes[2], nullptr);
    EXPECT_EQ(nodes[3], nullptr);
}

TEST_F(Scenegraph, InsertParentAndMovingChildren)
{
    cSpatialNode* p = group("p");
    cSpatialNode* n = group("n", p);
    cSpatialNode* second = group("second", p);
    cSpatialNode* third = group("third", p);
    cSpatialNode* g = mGraph.createSpatialNode();
    // g goes under n's old parent, after the remaining children rather than in n's slot, and n
    // moves under g.
    mGraph.insertParent(g, n);
    ASSERT_EQ(p->getChildren().size(), 3u);
    EXPECT_EQ(p->getChildren()[0].get(), second);
    EXPECT_EQ(p->getChildren()[1].get(), third);
    EXPECT_EQ(p->getChildren()[2].get(), g);
    ASSERT_EQ(g->getChildren().size(), 1u);
    EXPECT_EQ(g->getChildren()[0].get(), n);
    EXPECT_EQ(n->getParentId(), g->getId());

    // Attaching an attached node moves it; a cycle or the root is refused.
    EXPECT_TRUE(second->addChild(n));
    EXPECT_TRUE(g->getChildren().empty());
    EXPECT_EQ(n->getParent(), second);
    // p is an ancestor of n, so attaching it would close a cycle.
    EXPECT_FALSE(n->addChild(p));
    EXPECT_FALSE(n->addChild(n));
    EXPECT_FALSE(n->addChild(mGraph.getRoot()));
    EXPECT_EQ(p->getParent(), mGraph.getRoot());
}

TEST_F(Scenegraph, RemovingNodesDropsTheirCameras)
{
    cSpatialNode* rig = group("rig");
    cCameraNode* camera = mGraph.createCameraNode();
    rig->addChild(camera);
    mGraph.setActiveCamera(camera);
    ASSERT_EQ(mGraph.getCameraCount(), 2);
    // Removing rig also drops the camera under it, and the active camera falls back to camera 0,
    // the default one.
    mGraph.removeNode(rig);
    EXPECT_EQ(mGraph.findNode("rig"), nullptr);
    EXPECT_EQ(mGraph.getCameraCount(), 1);
    EXPECT_EQ(mGraph.getActiveCamera(), mGraph.getCamera(0));
    // After asking to remove the root, the root is still the same named node.
    mGraph.removeNode(mGraph.getRoot());
    EXPECT_EQ(mGraph.getRoot()->getName(), "qvr_root");
}

TEST_F(Scenegraph, CameraIndexOutOfBoundsIsFatal)
{
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    // An index equal to the count is the first one past the end.
    EXPECT_EXIT(mGraph.getCamera(mGraph.getCameraCount()), ::testing::ExitedWithCode(EXIT_FAILURE),
                "Crash: camera index out of bounds");
    std::vector<cSpatialNode*> out;
    EXPECT_EXIT(mGraph.collectRenderables(-1, out), ::testing::ExitedWithCode(EXIT_FAILURE),
                "camera index out of bounds");
}

TEST_F(Scenegraph, DeepChainsNeedNoDeepStack)
{
    cSpatialNode* tip = group("chain");
    // A 200000-level chain: update, findNode and removeNode must all finish on it without running
    // out of stack.
    for (int i = 0; i < 200000; ++i) {
        cSpatialNode* next = mGraph.createSpatialNode();
        tip->addChild(next);
        tip = next;
    }
    tip->getName() = "tip";
    update();
    EXPECT_EQ(mGraph.findNode("tip"), tip);
    mGraph.removeNode(mGraph.findNode("chain"));
    // Removing the head takes the whole chain with it.
    EXPECT_EQ(mGraph.findNode("tip"), nullptr);
}
