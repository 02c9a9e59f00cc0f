// Display lists: the triangles of a list uploaded once when it is recorded, drawn at each call,
// and the calls of one list in a row drawn as instances.
#include "platform/web/gl/gl_layer.h"

namespace compat {

// The recorded lists by name. gl1GenLists makes empty entries, so calling a name that was
// generated but never recorded finds a list with no batches and draws nothing.
std::map<GLuint, DisplayList> lists;
// While this is not 0, primitives go to recordPrimitive instead of being drawn, and gl1NewList and
// gl1CallList do nothing.
GLuint compilingList = 0;
// Set by gl1Normal3f, setColor and gl1TexCoord4f while a list compiles, and cleared by gl1NewList.
// Each new batch copies them as the values its vertices carry themselves, not take from the call.
bool listSetNormal = false, listSetColor = false, listSetTexCoord = false;

namespace {

// Starts at 1 so 0, which means no list and is what gl1GenLists returns on failure, is never
// handed out. Names only grow, so deleted names are not given again.
GLuint nextListName = 1;
// The state when recording began. gl1EndList copies its current values back so that recording
// leaves the current values outside the list as they were.
State stateBeforeList;

} // namespace

// Triangles are uploaded once, when the list ends.
void recordPrimitive(GLenum mode, const std::vector<Vertex>& v)
{
    std::vector<ListBatch>& batches = lists[compilingList].batches;
    // A triangle primitive joins the last batch only if that batch holds triangles and the list
    // has set the same current values so far. For example, quad, glColor, quad gives two batches:
    // the first takes its colour from the call, the second owns it.
    if (!isLineMode(mode) && !batches.empty()) {
        ListBatch& last = batches.back();
        if (!last.lines && last.ownNormal == listSetNormal && last.ownColor == listSetColor &&
            last.ownTexCoord == listSetTexCoord) {
            triangulate(mode, v, last.triangles);
            return;
        }
    }
    ListBatch batch;
    batch.ownNormal = listSetNormal;
    batch.ownColor = listSetColor;
    batch.ownTexCoord = listSetTexCoord;
    // Each line primitive gets a batch of its own that nothing joins. It keeps its raw vertices
    // and its mode (stored in count) for gl1CallList to expand.
    if (isLineMode(mode)) {
        batch.lines = true;
        batch.count = int(mode);
        batch.strip = v;
    } else {
        triangulate(mode, v, batch.triangles);
    }
    batches.push_back(std::move(batch));
}

// Binds the batch's static buffer, then turns off the vertex array for each value the batch does
// not own. The constant attribute then applies to every vertex, and the value stored in the buffer
// is ignored.
void drawListBatch(const ListBatch& batch, const float normal[3], const float color[4], const float texCoord[4],
                   int instances)
{
    triangleAttributes(batch.buffer);
    if (!batch.ownNormal) {
        glDisableVertexAttribArray(aNormal);
        glVertexAttrib4f(aNormal, normal[0], normal[1], normal[2], 1);
    }
    if (!batch.ownColor) {
        glDisableVertexAttribArray(aColor);
        glVertexAttrib4fv(aColor, color);
    }
    if (!batch.ownTexCoord) {
        glDisableVertexAttribArray(aTexCoord);
        glVertexAttrib4fv(aTexCoord, texCoord);
    }
    // A positive count draws that many copies, with matrices read per instance from the instance
    // buffer that flushDraws has just filled. A count of 0 draws once with the modelview uniform.
    if (instances > 0) {
        instanceAttributes();
        glDrawArraysInstanced(GL_TRIANGLES, 0, batch.count, instances);
    } else {
        glDrawArrays(GL_TRIANGLES, 0, batch.count);
    }
    // Counted once per batch: a list of three triangle batches drawn as instances adds three.
    counts.drawCalls++;
}

} // namespace compat

using namespace compat;

GLuint gl1GenLists(GLsizei range)
{
    // A range of 0 or less reserves nothing and returns 0.
    if (range <= 0)
        return 0;
    const GLuint first = nextListName;
    // For example, a first call with range 3 returns 1 and reserves 1 to 3; the next call starts
    // at 4.
    nextListName += GLuint(range);
    for (GLuint i = first; i < nextListName; ++i)
        lists[i];
    return first;
}

// List 0, and a gl1NewList while another list is compiling, are ignored.
void gl1NewList(GLuint list, GLenum)
{
    // GL_COMPILE only: nothing is drawn while recording, and the current values the list sets
    // are those it leaves when called; the state outside the list is untouched.
    if (list == 0 || compilingList != 0)
        return;
    // Flushed first because a waiting instanced group may name this list, and flushDraws looks the
    // list up only when it sends. Without this, the earlier calls would draw the new contents.
    flushDraws();
    lists[list] = DisplayList{};
    compilingList = list;
    listSetNormal = listSetColor = listSetTexCoord = false;
    stateBeforeList = state;
}

void gl1EndList()
{
    if (compilingList == 0)
        return;
    DisplayList& l = lists[compilingList];
    // Each triangle batch gets its own buffer, uploaded once. Line batches keep buffer 0 and their
    // vertices.
    for (ListBatch& batch : l.batches) {
        if (batch.lines)
            continue;
        glGenBuffers(1, &batch.buffer);
        glBindBuffer(GL_ARRAY_BUFFER, batch.buffer);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(batch.triangles.size() * sizeof(Vertex)), batch.triangles.data(),
                     GL_STATIC_DRAW);
        // The count becomes the vertex count, for example 12 for two quads. The CPU copy is then
        // released.
        batch.count = int(batch.triangles.size());
        batch.triangles = {};
    }
    l.setsNormal = listSetNormal;
    l.setsColor = listSetColor;
    l.setsTexCoord = listSetTexCoord;
    std::memcpy(l.normal, state.normal, sizeof l.normal);
    std::memcpy(l.color, state.color, sizeof l.color);
    std::memcpy(l.texCoord, state.texCoord, sizeof l.texCoord);
    // setColor only touches state.color while compiling, so copying the colour back undoes the
    // list's glColor calls fully, with no material to restore.
    std::memcpy(state.normal, stateBeforeList.normal, sizeof state.normal);
    std::memcpy(state.color, stateBeforeList.color, sizeof state.color);
    std::memcpy(state.texCoord, stateBeforeList.texCoord, sizeof state.texCoord);
    compilingList = 0;
}

void gl1CallList(GLuint list)
{
    const auto found = lists.find(list);
    // Calls made while compiling are neither drawn nor recorded.
    if (found == lists.end() || compilingList != 0)
        return;
    const DisplayList& l = found->second;
    // One pass finds whether any batch is lines, and which current values at least one batch takes
    // from the call. Only those values need to match for instancing.
    bool hasLines = false, takesNormal = false, takesColor = false, takesTexCoord = false;
    for (const ListBatch& batch : l.batches) {
        hasLines = hasLines || batch.lines;
        takesNormal = takesNormal || !batch.ownNormal;
        takesColor = takesColor || !batch.ownColor;
        takesTexCoord = takesTexCoord || !batch.ownTexCoord;
    }
    // Lines are expanded where they land, so a list with any lines cannot be instanced. The
    // waiting draws go first, then each batch is drawn now, in order.
    if (hasLines) {
        flushDraws();
        for (const ListBatch& batch : l.batches) {
            if (batch.lines) {
                drawNow(GLenum(batch.count), batch.strip);
                continue;
            }
            // Values the list never set before these vertices are the current ones at the call.
            uploadState(currentDrawState(false), &modelview.back());
            drawListBatch(batch, state.normal, state.color, state.texCoord, 0);
        }
    } else if (!l.batches.empty()) {
        // One more instance of the list when the state and the current values it takes are those
        // of the calls waiting.
        const DrawState d = currentDrawState(false);
        const auto same = [](const float* a, const float* b, std::size_t n) { return std::memcmp(a, b, n) == 0; };
        WaitingDraws& w = waiting;
        // Any difference starts a new group. Values that no batch takes are not compared: a list
        // whose every batch sets its own colour keeps batching across colour changes.
        if (w.kind != WaitingDraws::Kind::instances || w.list != list || !(w.state == d) ||
            (takesNormal && !same(w.normal, state.normal, sizeof w.normal)) ||
            (takesColor && !same(w.color, state.color, sizeof w.color)) ||
            (takesTexCoord && !same(w.texCoord, state.texCoord, sizeof w.texCoord))) {
            flushDraws();
            w.kind = WaitingDraws::Kind::instances;
            w.list = list;
            w.state = d;
            std::memcpy(w.normal, state.normal, sizeof w.normal);
            std::memcpy(w.color, state.color, sizeof w.color);
            std::memcpy(w.texCoord, state.texCoord, sizeof w.texCoord);
        }
        // Each call adds 25 floats: its modelview matrix in column order, then its normal matrix.
        // For example, 100 calls hold 2500 floats and are drawn as 100 instances.
        const Matrix& mv = modelview.back();
        for (double value : mv)
            w.instances.push_back(float(value));
        const std::array<float, 9> nm = normalMatrix(mv);
        w.instances.insert(w.instances.end(), nm.begin(), nm.end());
    }
    // After drawing or queuing, the values the list leaves become current, as executing it would.
    // The colour goes through setColor so that GL_COLOR_MATERIAL updates the material. Queued
    // instances already hold their own copies.
    if (l.setsNormal) std::memcpy(state.normal, l.normal, sizeof state.normal);
    if (l.setsColor) setColor(l.color[0], l.color[1], l.color[2], l.color[3]);
    if (l.setsTexCoord) std::memcpy(state.texCoord, l.texCoord, sizeof state.texCoord);
}

void gl1DeleteLists(GLuint list, GLsizei range)
{
    // Flushed first since waiting instances may name a list deleted here. A range of 0 or less
    // deletes nothing, and names with no list are skipped.
    flushDraws();
    for (GLsizei i = 0; i < range; ++i) {
        const auto found = lists.find(list + GLuint(i));
        if (found == lists.end())
            continue;
        for (ListBatch& b : found->second.batches)
            if (b.buffer)
                glDeleteBuffers(1, &b.buffer);
        lists.erase(found);
    }
}
