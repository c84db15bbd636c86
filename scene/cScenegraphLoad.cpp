// Scene files (".QVS"): a version, then groups of node records (with meshes), each node attached
// below the node of its parent id.
#include "scene/cScenegraph.h"

#include "core/fatalError.h"
#include "core/textUtil.h"
#include "scene/sceneFileIo.h"

#include <cstdio>
#include <fstream>
#include <unordered_map>
#include <unordered_set>

namespace qvr {

namespace {

bool readCount(std::istream& in, bool binary, int32_t& count)
{
    // Cleared first so a caller that ignores the result still sees 0.
    count = 0;
    if (binary) {
        return readBinary(in, count);
    }
    // In text form the read reports no success of its own, so the stream's fail state decides.
    readLabeled(in, count);
    return !in.fail();
}

bool readTypeWord(std::istream& in, bool binary, std::string& word)
{
    return binary ? readBinaryString(in, word) : readLine(in, word);
}

// Parents by id: the first node read with an id. Ids read more than once are looked up in the
// tree (first match in pre-order), as the loader always did.
class cParentIndex {
public:
    // The top node is indexed under its own id, so records whose parent id names it attach
    // directly to it.
    explicit cParentIndex(cSpatialNode* top) : mTop(top), mById{{top->getId(), top}} {}

    cSpatialNode* parentOf(int32_t id) const
    {
        // The map keeps only the first node of a repeated id. Example: two nodes with id 5 mark 5
        // as repeated, and every later lookup of 5 searches the tree from top in pre-order.
        if (mRepeated.count(id)) {
            return mTop->findById(id);
        }
        const auto known = mById.find(id);
        return known != mById.end() ? known->second : nullptr;
    }
    void add(cSpatialNode* node)
    {
        // emplace never overwrites, so a failed insert means the id was seen before.
        if (!mById.emplace(node->getId(), node).second) {
            mRepeated.insert(node->getId());
        }
    }

private:
    cSpatialNode* mTop;
    std::unordered_map<int32_t, cSpatialNode*> mById;
    std::unordered_set<int32_t> mRepeated;
};

// One node record: its type word ("mesh" or "spatial"), then the node itself. Null, with error
// set, when it cannot be read.
std::unique_ptr<cSpatialNode> readNodeRecord(cScenegraph* graph, std::istream& in, bool binary, int32_t group,
                                             int32_t index, std::string& error)
{
    std::string type;
    if (!readTypeWord(in, binary, type)) {
        error = "node " + std::to_string(index) + " of group " + std::to_string(group) + " missing";
        return nullptr;
    }
    std::unique_ptr<cSpatialNode> node;
    if (type == "mesh") {
        node = std::make_unique<cGeometryNode>(graph);
    } else if (type == "spatial") {
        node = std::make_unique<cSpatialNode>(graph);
    } else {
        error = "unknown node type \"" + type + "\"";
        return nullptr;
    }
    if (!node->serialize(in, binary, true, &error)) {
        failWith(&error, "node record could not be read");
        return nullptr;
    }
    // Consumes the rest of the line, so the next text read starts at the next record.
    if (!binary) {
        skipLineEnd(in);
    }
    return node;
}

} // namespace

cSpatialNode* cScenegraph::loadScene(const std::string& path, bool binary, cSpatialNode* parent)
{
    std::ifstream in(path, binary ? std::ios::in | std::ios::binary : std::ios::in);
    if (!in) {
        reportFatalError("Could not find file:" + path);
    }
    return readScene(in, binary, path, parent);
}

cSpatialNode* cScenegraph::readScene(std::istream& in, bool binary, const std::string& path, cSpatialNode* parent)
{
    int32_t version = 0;
    // Only version 1 is accepted. Any other version fails and returns null without a message.
    if (!readCount(in, binary, version) || version != 1) {
        return nullptr;
    }
    if (!binary) {
        skipLineEnd(in);
    }
    cSpatialNode* top = readSceneNodes(in, binary, path);
    if (!top) {
        return nullptr;
    }
    // Rewrites parent ids from the actual tree, so nodes placed through a tree search for a
    // repeated id carry their real parent's id.
    fixParentIds(top);
    if (!(parent ? parent : mRoot.get())->addChild(top)) {
        // If the attach is refused, the caller never receives top, so it is freed here.
        delete top;
        return nullptr;
    }
    return top;
}

cSpatialNode* cScenegraph::readSceneNodes(std::istream& in, bool binary, const std::string& path)
{
    // top stays in a unique_ptr until the end, so every error path frees all the nodes loaded so
    // far.
    std::unique_ptr<cSpatialNode> top = std::make_unique<cSpatialNode>(this);
    top->getName() = path;
    // Creates the top node's material list with a default material. The scene's nodes take it as
    // their effective materials when neither they nor a nearer ancestor have their own list.
    top->getMaterial();

    cParentIndex parents(top.get());
    std::string error;
    int32_t groups = 0;
    if (!readCount(in, binary, groups)) {
        error = "group count missing";
    }
    // Both loops test error, so the first failure stops all reading, including a missing group
    // count.
    for (int32_t g = 0; g < groups && error.empty(); ++g) {
        int32_t nodes = 0;
        if (!readCount(in, binary, nodes)) {
            error = "node count of group " + std::to_string(g) + " missing";
            break;
        }
        if (!binary) {
            skipLineEnd(in);
        }
        for (int32_t n = 0; n < nodes && error.empty(); ++n) {
            std::unique_ptr<cSpatialNode> node = readNodeRecord(this, in, binary, g, n, error);
            if (!node) {
                break;
            }
            // A parent must already have been read or be the top, so a record that names a later
            // node is an error and the order in the file matters.
            cSpatialNode* parent = parents.parentOf(node->getParentId());
            if (!parent) {
                error = "node \"" + node->getName() + "\" names parent id " +
                        std::to_string(node->getParentId()) + ", which no earlier node has";
                break;
            }
            // Indexed before ownership moves, so later records can name this node as their parent.
            parents.add(node.get());
            parent->addChild(node.release());
        }
    }
    if (!error.empty()) {
        std::fprintf(stderr, "loadScene: %s: %s; nothing loaded\n", path.c_str(), error.c_str());
        // Any error discards the whole scene: returning frees top and everything attached below
        // it.
        return nullptr;
    }
    return top.release();
}

} // namespace qvr
