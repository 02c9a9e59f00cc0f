// The parts of the page's GL 1.x layer (platform/web/gl/gl_*.cpp) and what they share: the state
// GL 1.x keeps (matrix stacks, current values, lights, materials, texture generation, enables,
// the attribute stack), held here, and every primitive drawn by one shader pair that carries out
// GL 1.x's vertex pipeline (transform, per-vertex lighting, texture coordinate generation) and its
// fragment steps (texture modulation, line stipple). Quads, quad strips and polygons become
// triangles in GL's vertex order; lines of any width become the parallelograms GL rasterises for
// them. Each file of the layer includes this first.
//
// WebGL 2 rather than 1: pictures whose sides are not powers of two may repeat, GL_RASTERIZER_
// DISCARD exists (the replay rebuilds state without drawing), and GLSL ES 3.00 has flat inputs,
// which the line stipple needs.
//
//   gl_state.cpp         enables, WebGL's own switches, clearing, the attribute stack
//   gl_matrices.cpp      the matrix stacks, the raster position
//   gl_immediate.cpp     glBegin/glEnd, client arrays, current values, batching of triangles
//   gl_display_lists.cpp lists recorded once and drawn as instances
//   gl_program.cpp       the shader pair, its inputs
//   gl_lighting.cpp      lights, materials, texture generation: the values the shaders read
//   gl_textures.cpp      texture objects, the pixel store, reading the frame
//   gl_lines.cpp         lines as parallelograms, their stipple
#pragma once

#define GL1_COMPAT_IMPLEMENTATION
#include <GLES3/gl3.h>

#include <GL/gl.h>
#include <GL/glext.h>

#include "platform/web/gl/gl_compat.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <type_traits>
#include <vector>

namespace compat {

using Matrix = std::array<double, 16>; // column-major, as GL stores it

constexpr Matrix identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// a b
Matrix multiply(const Matrix& a, const Matrix& b);
// m in, for a column (x, y, z, w)
void transform(const Matrix& m, const double in[4], double out[4]);
// The inverse of the upper-left 3x3 of `m`, transposed: what normals are transformed by.
std::array<float, 9> normalMatrix(const Matrix& m);

struct Light {
    float ambient[4] = {0, 0, 0, 1};
    float diffuse[4] = {0, 0, 0, 1};
    float specular[4] = {0, 0, 0, 1};
    float position[4] = {0, 0, 1, 0}; // in eye coordinates, as transformed when set
    float spotDirection[3] = {0, 0, -1};
    float spotExponent = 0;
    float spotCutoff = 180;
    float attenuation[3] = {1, 0, 0};
    bool enabled = false;
};

struct Material {
    float ambient[4] = {0.2f, 0.2f, 0.2f, 1};
    float diffuse[4] = {0.8f, 0.8f, 0.8f, 1};
    float specular[4] = {0, 0, 0, 1};
    float emission[4] = {0, 0, 0, 1};
    float shininess = 0;
};

// Everything glPushAttrib(GL_ALL_ATTRIB_BITS) saves that the show touches: the server state
// GL 1.x keeps, and the current values.
struct State {
    bool lighting = false, colorMaterial = false, normalize = false, blend = false, depthTest = false,
         cullFace = false, texture2d = false, genS = false, genT = false, lineStipple = false,
         scissorTest = false;
    Light lights[8];
    Material material;
    float sceneAmbient[4] = {0.2f, 0.2f, 0.2f, 1};
    GLenum colorMaterialMode = GL_AMBIENT_AND_DIFFUSE;
    GLenum blendSource = GL_ONE, blendDestination = GL_ZERO;
    bool depthMask = true;
    GLenum depthFunc = GL_LESS;
    GLenum cullFaceMode = GL_BACK, frontFace = GL_CCW;
    float lineWidth = 1;
    int stippleFactor = 1;
    unsigned stipplePattern = 0xFFFF;
    GLenum genModeS = GL_EYE_LINEAR, genModeT = GL_EYE_LINEAR;
    float eyePlaneS[4] = {1, 0, 0, 0}, eyePlaneT[4] = {0, 1, 0, 0};
    GLuint boundTexture = 0;
    GLenum matrixMode = GL_MODELVIEW;
    GLint viewport[4] = {0, 0, 0, 0};
    GLint scissorBox[4] = {0, 0, 0, 0};
    GLboolean colorMask[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
    float clearColor[4] = {0, 0, 0, 0};
    // Current values
    float color[4] = {1, 1, 1, 1};
    float normal[3] = {0, 0, 1};
    float texCoord[4] = {0, 0, 0, 1};
    double rasterWindow[2] = {0, 0};
    float rasterColor[4] = {1, 1, 1, 1};
    bool rasterValid = true;
};

// One vertex as the pipeline receives it, and as the shaders take a triangle's corner.
struct Vertex {
    float position[4];
    float normal[3];
    float color[4];
    float texCoord[4];
};

// One vertex as the shaders take a corner of a line's parallelogram.
struct GpuVertex {
    float position[4];
    float normal[3];
    float color[4];
    float texCoord[4];
    float other[4]; // lines: the segment's other end
    float line[4];  // lines: side (-1 or 1), 1, end (0 start, 1 end), the stipple count at the start
    float stipple[4]; // lines: where the visible part starts in window coordinates, its major axis
};
static_assert(sizeof(GpuVertex) == 27 * sizeof(float), "packed");
static_assert(sizeof(Vertex) == 15 * sizeof(float), "packed");

struct TextureObject {
    GLuint webgl = 0;
    bool hasImage = false;
    GLint minFilter = GL_NEAREST_MIPMAP_LINEAR;
};

// A recorded display list: its triangles uploaded once (one batch for all the primitives in a row
// that take the same current values from the call), its lines kept to be expanded at each call
// (their stipple depends on where they land), and the current values it leaves.
struct ListBatch {
    bool lines = false;
    GLuint buffer = 0;
    int count = 0;
    std::vector<Vertex> strip;     // lines only
    std::vector<Vertex> triangles; // triangles, while the list is being recorded
    bool ownNormal = false, ownColor = false, ownTexCoord = false;
};
struct DisplayList {
    std::vector<ListBatch> batches;
    bool setsNormal = false, setsColor = false, setsTexCoord = false;
    float normal[3] = {0, 0, 1};
    float color[4] = {1, 1, 1, 1};
    float texCoord[4] = {0, 0, 0, 1};
};

struct ClientArray {
    GLint size = 4;
    GLsizei stride = 0;
    const GLvoid* pointer = nullptr;
};

// The shaders' inputs, by location.
enum Attribute : GLuint {
    aPosition, aNormal, aColor, aTexCoord, aOther, aLine, aStipple,
    aModelview0, aNormalMatrix0 = aModelview0 + 4, attributeCount = aNormalMatrix0 + 3
};

// Everything the shaders read before a draw except the modelview and normal matrices: the
// projection and the state of lighting, texturing and the stipple, as the values sent. Its
// fields are all four bytes wide, so two are equal exactly when their bytes are.
struct DrawState {
    float projection[16];
    std::int32_t lighting, normalize, colorMaterial;
    float sceneAmbient[4];
    std::int32_t lightOn[8];
    float ambient[32], diffuse[32], specular[32], position[32], direction[24], spot[16], attenuation[24];
    float materialAmbient[4], materialDiffuse[4], materialSpecular[4], materialEmission[4], shininess;
    std::int32_t genS, genT;
    float eyePlaneS[4], eyePlaneT[4], viewport[4], lineWidth;
    std::int32_t texturing, stipple, stipplePattern;
    float stippleFactor;
};
static_assert(sizeof(DrawState) % 4 == 0 && std::is_trivially_copyable_v<DrawState>, "compared as bytes");

inline bool operator==(const DrawState& a, const DrawState& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Draws waiting to be sent as one: triangles with the same state and modelview matrix (the strips
// of a surface, a sphere's stacks), or calls of one display list with the same state, each with
// its own modelview matrix (a field of cubes), drawn as instances. They are sent when a draw of
// another kind or state comes, and before anything that changes WebGL's own state, clears or
// reads the frame (flushDraws): what WebGL draws is what the calls one by one would have drawn.
struct WaitingDraws {
    enum class Kind { none, triangles, instances } kind = Kind::none;
    DrawState state{};
    Matrix modelview = identity;      // triangles
    std::vector<Vertex> vertices;     // triangles
    GLuint list = 0;                  // instances: the list called, and the current values its
    float normal[3] = {0, 0, 1};      // triangles take where they set none
    float color[4] = {1, 1, 1, 1};
    float texCoord[4] = {0, 0, 0, 1};
    std::vector<float> instances;     // per instance: its modelview matrix, then its normal matrix
};
constexpr int instanceFloats = 16 + 9;

// State (gl_state.cpp)
extern State state;
extern GLenum lastError;
extern CompatCounts counts;
void applyServerState();

// Matrices (gl_matrices.cpp)
extern std::vector<Matrix> modelview, projection;
// Where a point lands in window coordinates now; false behind the eye.
bool windowOf(const float p[4], double out[2]);

// Immediate mode and batching (gl_immediate.cpp)
extern WaitingDraws waiting;
// Sends the draws waiting (WaitingDraws).
void flushDraws();
// A primitive drawn now, or batched with the triangles waiting.
void drawNow(GLenum mode, const std::vector<Vertex>& v);
// The triangles GL draws for a polygon primitive, in its vertex order (so its faces keep their
// orientation). Line primitives give none.
void triangulate(GLenum mode, const std::vector<Vertex>& v, std::vector<Vertex>& out);
// The current colour, and with GL_COLOR_MATERIAL the material's.
void setColor(float r, float g, float b, float a);

// Display lists (gl_display_lists.cpp)
extern std::map<GLuint, DisplayList> lists;
extern GLuint compilingList; // 0: not compiling
// While compiling: which current values the list set, so far.
extern bool listSetNormal, listSetColor, listSetTexCoord;
// A primitive into the list being compiled.
void recordPrimitive(GLenum mode, const std::vector<Vertex>& v);

// The shader program and its inputs (gl_program.cpp)
extern GLuint streamBuffer, instanceBuffer;
// Where the program's uniforms are.
struct Uniforms {
    GLint instanced, modelview, projection, normalMatrix, lighting, normalize, colorMaterial, sceneAmbient;
    GLint lightOn, lightAmbient, lightDiffuse, lightSpecular, lightPosition, lightSpotDirection, lightSpot,
        lightAttenuation;
    GLint materialAmbient, materialDiffuse, materialSpecular, materialEmission, materialShininess;
    GLint genS, genT, eyePlaneS, eyePlaneT, viewport, lineWidth;
    GLint texturing, texture, stipple, stipplePattern, stippleFactor;
};
extern Uniforms u;
// Builds the program in the current context; false when WebGL refuses it.
bool buildProgram();
// The vertex arrays of triangles, of line parallelograms, of instances' matrices.
void triangleAttributes(GLuint buffer);
void lineAttributes(GLuint buffer);
void instanceAttributes();
// The triangles of a recorded list batch from its buffer, with the current values it does not
// set taken from `normal`, `color` and `texCoord`; `instances` of them when above 0.
void drawListBatch(const ListBatch& batch, const float normal[3], const float color[4], const float texCoord[4],
                   int instances);

// The values the shaders read (gl_lighting.cpp)
DrawState currentDrawState(bool lines);
// Sends `d` and the modelview matrix (none for instanced draws, which carry theirs per instance)
// to the shaders: only the values that changed since they were last sent.
void uploadState(const DrawState& d, const Matrix* modelviewMatrix);
// Forgets what was sent: a new program has none of it.
void forgetSentUniforms();

// Textures (gl_textures.cpp)
// Whether a texture is to be applied: enabled, bound, with an image and a filter without mipmaps.
bool textureComplete();
// The bound texture object, its WebGL texture made when first needed.
TextureObject& boundObject();

// Lines (gl_lines.cpp)
bool isLineMode(GLenum mode);
// A line primitive drawn now: expanded into parallelograms where it lands.
void drawLinePrimitive(GLenum mode, const std::vector<Vertex>& v);

} // namespace compat
