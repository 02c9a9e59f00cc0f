// The layer's state and WebGL's own: enables, the switches WebGL has itself (blending, depth,
// culling, scissor, viewport, colour mask), clearing, errors and the attribute stack.
#include "platform/web/gl/gl_layer.h"

namespace compat {

State state;
GLenum lastError = GL_NO_ERROR;
CompatCounts counts;

namespace {

// Holds whole copies of state, one per gl1PushAttrib, with no depth limit.
std::vector<State> attribStack;

// Returns a pointer to the flag behind cap, or nullptr for caps the layer does not know.
// setCapability turns nullptr into GL_INVALID_ENUM, and gl1IsEnabled turns it into false.
// GL_LIGHT0 to GL_LIGHT7 index lights[0..7] by their offset from GL_LIGHT0.
bool* capability(GLenum cap)
{
    switch (cap) {
    case GL_LIGHTING: return &state.lighting;
    case GL_COLOR_MATERIAL: return &state.colorMaterial;
    case GL_NORMALIZE: return &state.normalize;
    case GL_BLEND: return &state.blend;
    case GL_DEPTH_TEST: return &state.depthTest;
    case GL_CULL_FACE: return &state.cullFace;
    case GL_TEXTURE_2D: return &state.texture2d;
    case GL_TEXTURE_GEN_S: return &state.genS;
    case GL_TEXTURE_GEN_T: return &state.genT;
    case GL_LINE_STIPPLE: return &state.lineStipple;
    case GL_SCISSOR_TEST: return &state.scissorTest;
    default:
        if (cap >= GL_LIGHT0 && cap <= GL_LIGHT7)
            return &state.lights[cap - GL_LIGHT0].enabled;
        return nullptr;
    }
}

// WebGL's own switches for the capabilities it has.
void applyCapability(GLenum cap, bool on)
{
    // Only these four caps reach WebGL here; every other flag is kept in state only.
    if (cap == GL_BLEND || cap == GL_DEPTH_TEST || cap == GL_CULL_FACE || cap == GL_SCISSOR_TEST) {
        flushDraws();
        on ? glEnable(cap) : glDisable(cap);
    }
}

void setCapability(GLenum cap, bool on)
{
    // Rasterizer discard goes straight to WebGL and has no flag, so gl1IsEnabled reports it as
    // off.
    if (cap == GL_RASTERIZER_DISCARD) {
        flushDraws();
        on ? glEnable(GL_RASTERIZER_DISCARD) : glDisable(GL_RASTERIZER_DISCARD);
        return;
    }
    bool* flag = capability(cap);
    if (!flag) {
        lastError = GL_INVALID_ENUM;
        return;
    }
    // The flag is set before setColor, so the current colour is re-applied while colour material
    // is already on.
    if (cap == GL_COLOR_MATERIAL && on && !state.colorMaterial) {
        *flag = true;
        setColor(state.color[0], state.color[1], state.color[2], state.color[3]);
    }
    // Counts only real changes: enabling an already enabled cap adds nothing.
    if (*flag != on)
        counts.stateChanges++;
    *flag = on;
    applyCapability(cap, on);
}

} // namespace

// Puts WebGL's own state where `state` says, after a glPopAttrib.
void applyServerState()
{
    // capability never returns nullptr for these four caps, so the dereference is always valid.
    for (GLenum cap : {GLenum(GL_BLEND), GLenum(GL_DEPTH_TEST), GLenum(GL_CULL_FACE), GLenum(GL_SCISSOR_TEST)})
        applyCapability(cap, *capability(cap));
    glScissor(state.scissorBox[0], state.scissorBox[1], state.scissorBox[2], state.scissorBox[3]);
    glColorMask(state.colorMask[0], state.colorMask[1], state.colorMask[2], state.colorMask[3]);
    glBlendFunc(state.blendSource, state.blendDestination);
    glDepthMask(state.depthMask);
    glDepthFunc(state.depthFunc);
    glCullFace(state.cullFaceMode);
    glFrontFace(state.frontFace);
    glViewport(state.viewport[0], state.viewport[1], state.viewport[2], state.viewport[3]);
    glClearColor(state.clearColor[0], state.clearColor[1], state.clearColor[2], state.clearColor[3]);
    glBindTexture(GL_TEXTURE_2D, boundObject().webgl);
}

} // namespace compat

using namespace compat;

// Light 0 alone gets white diffuse and specular on top of State{}'s defaults. The viewport is
// stored before applyServerState, which passes it to glViewport.
bool initCompatLayer(int width, int height)
{
    state = State{};
    state.lights[0].diffuse[0] = state.lights[0].diffuse[1] = state.lights[0].diffuse[2] = 1;
    state.lights[0].specular[0] = state.lights[0].specular[1] = state.lights[0].specular[2] = 1;
    state.viewport[2] = width;
    state.viewport[3] = height;
    if (!buildProgram())
        return false;
    applyServerState();
    return true;
}

CompatCounts compatCounts()
{
    return counts;
}

void gl1Enable(GLenum cap) { setCapability(cap, true); }
void gl1Disable(GLenum cap) { setCapability(cap, false); }

// Unknown caps, including GL_RASTERIZER_DISCARD, report GL_FALSE.
GLboolean gl1IsEnabled(GLenum cap)
{
    const bool* flag = capability(cap);
    return flag && *flag;
}

void gl1Clear(GLbitfield mask)
{
    flushDraws();
    glClear(mask);
}

void gl1ClearColor(GLclampf r, GLclampf g, GLclampf b, GLclampf a)
{
    const float c[4] = {r, g, b, a};
    std::memcpy(state.clearColor, c, sizeof c);
    glClearColor(r, g, b, a);
}

void gl1Scissor(GLint x, GLint y, GLsizei width, GLsizei height)
{
    flushDraws();
    const GLint box[4] = {x, y, width, height};
    std::memcpy(state.scissorBox, box, sizeof box);
    glScissor(x, y, width, height);
}

void gl1ColorMask(GLboolean r, GLboolean g, GLboolean b, GLboolean a)
{
    flushDraws();
    const GLboolean mask[4] = {r, g, b, a};
    std::memcpy(state.colorMask, mask, sizeof mask);
    glColorMask(r, g, b, a);
}

void gl1Viewport(GLint x, GLint y, GLsizei width, GLsizei height)
{
    flushDraws();
    state.viewport[0] = x;
    state.viewport[1] = y;
    state.viewport[2] = width;
    state.viewport[3] = height;
    glViewport(x, y, width, height);
}

// Only GL_VIEWPORT is answered; for any other name, values is left untouched.
void gl1GetIntegerv(GLenum name, GLint* values)
{
    if (name == GL_VIEWPORT)
        std::memcpy(values, state.viewport, sizeof state.viewport);
}

// There is a single error slot, so a later error replaces an earlier unread one; reading clears
// it.
GLenum gl1GetError()
{
    const GLenum e = lastError;
    lastError = GL_NO_ERROR;
    return e;
}

void gl1Finish()
{
    flushDraws();
    glFinish();
}

void gl1Flush()
{
    flushDraws();
    glFlush();
}

void compatFlush()
{
    flushDraws();
}

void gl1BlendFunc(GLenum source, GLenum destination)
{
    flushDraws();
    state.blendSource = source;
    state.blendDestination = destination;
    glBlendFunc(source, destination);
}

void gl1DepthMask(GLboolean flag)
{
    flushDraws();
    state.depthMask = flag;
    glDepthMask(flag);
}

void gl1DepthFunc(GLenum func)
{
    flushDraws();
    state.depthFunc = func;
    glDepthFunc(func);
}

void gl1CullFace(GLenum mode)
{
    flushDraws();
    state.cullFaceMode = mode;
    glCullFace(mode);
}

void gl1FrontFace(GLenum mode)
{
    flushDraws();
    state.frontFace = mode;
    glFrontFace(mode);
}

// The mask is ignored: the whole State is copied.
void gl1PushAttrib(GLbitfield)
{
    // Every group the show asks for is GL_ALL_ATTRIB_BITS: all of it is saved.
    attribStack.push_back(state);
}

void gl1PopAttrib()
{
    flushDraws();
    if (attribStack.empty()) {
        lastError = GL_INVALID_OPERATION;
        return;
    }
    const GLenum mode = state.matrixMode;
    state = attribStack.back();
    state.matrixMode = mode == state.matrixMode ? mode : state.matrixMode;
    attribStack.pop_back();
    // Re-issues WebGL's own switches from the restored copy, because replacing state alone does
    // not change WebGL.
    applyServerState();
}
