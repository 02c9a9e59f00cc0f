// The fixed-function GL 1.x the show draws with, on WebGL 2: the state GL 1.x keeps (matrix
// stacks, current values, lights, materials, texture generation, enables, the attribute stack)
// held here, and every primitive drawn by one shader pair that carries out GL 1.x's vertex
// pipeline (transform, per-vertex lighting, texture coordinate generation) and its fragment
// steps (texture modulation, line stipple). Quads, quad strips and polygons become triangles in
// GL's vertex order; lines of any width become the parallelograms GL rasterises for them.
//
// WebGL 2 rather than 1: pictures whose sides are not powers of two may repeat, GL_RASTERIZER_
// DISCARD exists (the replay rebuilds state without drawing), and GLSL ES 3.00 has flat inputs,
// which the line stipple needs.
#define GL1_COMPAT_IMPLEMENTATION
#include <GLES3/gl3.h>

#include <GL/gl.h>
#include <GL/glext.h>

#include "platform/web/gl/gl_compat.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <type_traits>
#include <vector>

namespace {

using Matrix = std::array<double, 16>; // column-major, as GL stores it

// GL's starting matrix; each of the three stacks begins with one copy.
constexpr Matrix identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

// The same column-major product as multiplyMatrices in platform/matrix4.cpp. gl1MultMatrixd puts
// the new matrix on the right, so it acts on vertices before what was already there.
Matrix multiply(const Matrix& a, const Matrix& b)
{
    Matrix r{};
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k)
                sum += a[k * 4 + row] * b[c * 4 + k];
            r[c * 4 + row] = sum;
        }
    return r;
}

// out = m in, for one column of four; the eye and clip positions of windowOf, visibleSegment and
// gl1Lightfv are all worked out here.
void transform(const Matrix& m, const double in[4], double out[4])
{
    for (int row = 0; row < 4; ++row)
        out[row] = m[row] * in[0] + m[4 + row] * in[1] + m[8 + row] * in[2] + m[12 + row] * in[3];
}

// The inverse of the upper-left 3x3 of `m`, transposed: what normals are transformed by.
std::array<float, 9> normalMatrix(const Matrix& m)
{
    // Cofactors of the upper-left 3x3 and their determinant. A determinant of 0, such as a scale
    // of 0 along one axis, gives s = 0 and an all-zero matrix, so normals become zero rather than
    // infinite. For a uniform scale of 2 the determinant is 8 and each diagonal cofactor 4, so
    // every normal comes out halved; uNormalize restores its length.
    const double a = m[0], b = m[4], c = m[8];
    const double d = m[1], e = m[5], f = m[9];
    const double g = m[2], h = m[6], i = m[10];
    const double A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
    const double D = -(b * i - c * h), E = a * i - c * g, F = -(a * h - b * g);
    const double G = b * f - c * e, H = -(a * f - c * d), I = a * e - b * d;
    const double det = a * A + b * B + c * C;
    const double s = det != 0.0 ? 1.0 / det : 0.0;
    // inverse = adjugate / det, adjugate = cofactor matrix transposed; its transpose is the
    // cofactor matrix. Stored column-major for GLSL's mat3.
    return {float(A * s), float(D * s), float(G * s), float(B * s), float(E * s), float(H * s),
            float(C * s), float(F * s), float(I * s)};
}

// One of GL's eight lights, with GL's defaults for lights 1 to 7; initCompatLayer makes light 0's
// diffuse and specular white, as GL does.
struct Light {
    float ambient[4] = {0, 0, 0, 1};
    float diffuse[4] = {0, 0, 0, 1};
    float specular[4] = {0, 0, 0, 1};
    float position[4] = {0, 0, 1, 0}; // in eye coordinates, as transformed when set
    float spotDirection[3] = {0, 0, -1};
    float spotExponent = 0;
    // 180 means no spot at all: the shader leaves such a light's spot factor at 1.
    float spotCutoff = 180;
    // Constant, linear and quadratic terms, used only for a light whose position has w != 0.
    float attenuation[3] = {1, 0, 0};
    bool enabled = false;
};

// GL's default material, one for both faces, since gl1Materialfv ignores the face.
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
    // Enables the layer keeps itself. Only blend, depth test, cull face and scissor test are also
    // WebGL's own switches (applyCapability); the rest are read at each draw through DrawState.
    bool lighting = false, colorMaterial = false, normalize = false, blend = false, depthTest = false,
         cullFace = false, texture2d = false, genS = false, genT = false, lineStipple = false,
         scissorTest = false;
    Light lights[8];
    Material material;
    float sceneAmbient[4] = {0.2f, 0.2f, 0.2f, 1};
    // Only GL_AMBIENT_AND_DIFFUSE makes colour material do anything; setColor and currentDrawState
    // treat any other mode as off.
    GLenum colorMaterialMode = GL_AMBIENT_AND_DIFFUSE;
    GLenum blendSource = GL_ONE, blendDestination = GL_ZERO;
    bool depthMask = true;
    GLenum depthFunc = GL_LESS;
    GLenum cullFaceMode = GL_BACK, frontFace = GL_CCW;
    float lineWidth = 1;
    int stippleFactor = 1;
    // All 16 bits set, so every fragment of a stippled line is kept.
    unsigned stipplePattern = 0xFFFF;
    GLenum genModeS = GL_EYE_LINEAR, genModeT = GL_EYE_LINEAR;
    float eyePlaneS[4] = {1, 0, 0, 0}, eyePlaneT[4] = {0, 1, 0, 0};
    // Any name may be here; boundObject makes an entry for it on use.
    GLuint boundTexture = 0;
    // Which stack the matrix calls work on; anything but GL_PROJECTION or GL_TEXTURE means the
    // modelview stack.
    GLenum matrixMode = GL_MODELVIEW;
    // Kept here as well as in WebGL, because windowOf, visibleSegment, the shaders' toWindow and
    // gl1GetIntegerv all read it from here.
    GLint viewport[4] = {0, 0, 0, 0};
    GLint scissorBox[4] = {0, 0, 0, 0};
    GLboolean colorMask[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
    float clearColor[4] = {0, 0, 0, 0};
    // Current values
    float color[4] = {1, 1, 1, 1};
    float normal[3] = {0, 0, 1};
    float texCoord[4] = {0, 0, 0, 1};
    // Window position of the last gl1RasterPos2i, moved on along x by compatMoveRaster;
    // rasterValid is false when that point lay behind the eye.
    double rasterWindow[2] = {0, 0};
    float rasterColor[4] = {1, 1, 1, 1};
    bool rasterValid = true;
};

// One vertex as the pipeline receives it, and as the shaders take a triangle's corner.
struct Vertex {
    // The same four fields, in the same order, as GpuVertex's first four, which corner copies
    // across one by one.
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
// The layouts handed to glVertexAttribPointer assume no padding, so 27 and 15 floats are the
// strides.
static_assert(sizeof(GpuVertex) == 27 * sizeof(float), "packed");
static_assert(sizeof(Vertex) == 15 * sizeof(float), "packed");

struct TextureObject {
    // The WebGL texture, made on first use by boundObject; 0 until then.
    GLuint webgl = 0;
    // Set only by a level-0 image of non-zero size.
    bool hasImage = false;
    // GL's default, which wants mipmaps. Until it is set to GL_NEAREST or GL_LINEAR the texture
    // counts as incomplete and draws untextured.
    GLint minFilter = GL_NEAREST_MIPMAP_LINEAR;
};

// A recorded display list: its triangles uploaded once (one batch for all the primitives in a row
// that take the same current values from the call), its lines kept to be expanded at each call
// (their stipple depends on where they land), and the current values it leaves.
struct ListBatch {
    // A line batch keeps its vertices in strip and its primitive mode in count, and is expanded at
    // each call. A triangle batch keeps its vertex count in count once gl1EndList has uploaded it.
    bool lines = false;
    GLuint buffer = 0;
    int count = 0;
    std::vector<Vertex> strip;     // lines only
    std::vector<Vertex> triangles; // triangles, while the list is being recorded
    // Whether the list had set each current value by the time this batch was recorded. An owned
    // value comes from the batch's vertices; any other comes from the current value at the call.
    bool ownNormal = false, ownColor = false, ownTexCoord = false;
};
struct DisplayList {
    std::vector<ListBatch> batches;
    // Which current values the list sets, and below them the values it leaves; gl1CallList applies
    // these after drawing.
    bool setsNormal = false, setsColor = false, setsTexCoord = false;
    float normal[3] = {0, 0, 1};
    float color[4] = {1, 1, 1, 1};
    float texCoord[4] = {0, 0, 0, 1};
};

State state;
// gl1PushAttrib saves the whole State here; the matrix stacks are not part of it.
std::vector<State> attribStack;
// Each stack starts with the identity, and gl1PopMatrix never removes the last entry, so back() is
// always valid.
std::vector<Matrix> modelview{identity}, projection{identity}, textureStack{identity};

std::vector<Matrix>& currentStack()
{
    switch (state.matrixMode) {
    case GL_PROJECTION: return projection;
    case GL_TEXTURE: return textureStack;
    default: return modelview;
    }
}
Matrix& currentMatrix()
{
    return currentStack().back();
}

// Immediate mode
bool inBegin = false;
// The mode given to gl1Begin, with which gl1End hands `pending` to primitive. vertex adds to
// pending only while inBegin holds between the two calls.
GLenum beginMode = 0;
std::vector<Vertex> pending;

// Client arrays
bool vertexArray = false, normalArray = false;
// Only vertex and normal arrays are kept; gl1DrawArrays reads them at the call, so the memory they
// point to must live until then.
struct ClientArray {
    GLint size = 4;
    GLsizei stride = 0;
    const GLvoid* pointer = nullptr;
} vertexPointer, normalPointer;

// Textures
std::map<GLuint, TextureObject> textures;
// textures holds every name that has been generated or bound, 0 included once it is bound;
// gl1GenTextures moves this counter past any name already taken.
GLuint nextTextureName = 1;

// Display lists
std::map<GLuint, DisplayList> lists;
// Only grows, so list names handed out are never handed out again.
GLuint nextListName = 1;
// A non-zero name while gl1NewList is recording; primitives then go to record instead of being
// drawn.
GLuint compilingList = 0; // 0: not compiling
// While compiling: which current values the list set, so far.
bool listSetNormal = false, listSetColor = false, listSetTexCoord = false;
// The state at gl1NewList. From it gl1EndList puts back the current normal, colour and texture
// coordinate. listSetNormal, listSetColor and listSetTexCoord only turn true during a recording,
// so once a list has set a value, every later batch of it owns that value.
State stateBeforeList;

// Only one error is kept: a later error overwrites an earlier one, and gl1GetError returns it and
// clears it.
GLenum lastError = GL_NO_ERROR;
// What compatCounts returns: draw calls, buffer uploads, uniform uploads and state changes,
// counted as the layer makes them.
CompatCounts counts;

// Declared here because the setters above WaitingDraws must send the waiting draws before they
// change WebGL's state.
void flushDraws();

// The shader program
GLuint program = 0, streamBuffer = 0, instanceBuffer = 0, vertexArrayObject = 0;
// Uniform locations, looked up once after linking. program, the streaming and instance buffers and
// the vertex array object are all made once in buildProgram.
struct Uniforms {
    GLint instanced, modelview, projection, normalMatrix, lighting, normalize, colorMaterial, sceneAmbient;
    GLint lightOn, lightAmbient, lightDiffuse, lightSpecular, lightPosition, lightSpotDirection, lightSpot,
        lightAttenuation;
    GLint materialAmbient, materialDiffuse, materialSpecular, materialEmission, materialShininess;
    GLint genS, genT, eyePlaneS, eyePlaneT, viewport, lineWidth;
    GLint texturing, texture, stipple, stipplePattern, stippleFactor;
} u;

// Vertex stage of GL 1.x. A light whose position has w != 0 is local and attenuated by distance;
// one with w = 0 is directional. A spot factor applies when the cutoff is not 180. The half vector
// is taken toward a viewer at infinity along +z. Sphere-map generation reflects the eye direction
// about the normal. A line vertex (aLine.y != 0) is pushed half the line width across the minor
// axis in window pixels, converted back to clip units by multiplying by w.
const char* vertexShaderSource = R"(#version 300 es
precision highp float;
in vec4 aPosition;
in vec3 aNormal;
in vec4 aColor;
in vec4 aTexCoord;
in vec4 aOther;
in vec4 aLine;
in vec4 aStipple;
// Instanced draws of a display list: each instance's modelview matrix and normal matrix.
in vec4 aModelview0;
in vec4 aModelview1;
in vec4 aModelview2;
in vec4 aModelview3;
in vec3 aNormalMatrix0;
in vec3 aNormalMatrix1;
in vec3 aNormalMatrix2;
uniform bool uInstanced;
uniform mat4 uModelview;
uniform mat4 uProjection;
uniform mat3 uNormalMatrix;
uniform bool uLighting;
uniform bool uNormalize;
uniform bool uColorMaterial;
uniform vec4 uSceneAmbient;
uniform bool uLightOn[8];
uniform vec4 uLightAmbient[8];
uniform vec4 uLightDiffuse[8];
uniform vec4 uLightSpecular[8];
uniform vec4 uLightPosition[8];
uniform vec3 uLightSpotDirection[8];
uniform vec2 uLightSpot[8]; // exponent, cutoff in degrees
uniform vec3 uLightAttenuation[8];
uniform vec4 uMaterialAmbient;
uniform vec4 uMaterialDiffuse;
uniform vec4 uMaterialSpecular;
uniform vec4 uMaterialEmission;
uniform float uMaterialShininess;
uniform int uGenS; // 0 off, 1 eye linear, 2 sphere map
uniform int uGenT;
uniform vec4 uEyePlaneS;
uniform vec4 uEyePlaneT;
uniform vec4 uViewport;
uniform float uLineWidth;
out vec4 vColor;
out vec4 vTexCoord;
flat out vec4 vLine; // the segment's start in window coordinates, its major axis, its stipple count

vec2 toWindow(vec4 clip)
{
    return (clip.xy / clip.w * 0.5 + 0.5) * uViewport.zw + uViewport.xy;
}

void main()
{
    mat4 modelview = uInstanced ? mat4(aModelview0, aModelview1, aModelview2, aModelview3) : uModelview;
    mat3 normalMatrix = uInstanced ? mat3(aNormalMatrix0, aNormalMatrix1, aNormalMatrix2) : uNormalMatrix;
    vec4 eye = modelview * aPosition;
    vec3 n = normalMatrix * aNormal;
    if (uNormalize)
        n = normalize(n);

    if (uLighting) {
        vec4 ambient = uColorMaterial ? aColor : uMaterialAmbient;
        vec4 diffuse = uColorMaterial ? aColor : uMaterialDiffuse;
        vec3 c = uMaterialEmission.rgb + ambient.rgb * uSceneAmbient.rgb;
        for (int i = 0; i < 8; ++i) {
            if (!uLightOn[i])
                continue;
            vec4 p = uLightPosition[i];
            vec3 vp;
            float attenuation = 1.0;
            if (p.w != 0.0) {
                vp = p.xyz / p.w - eye.xyz / eye.w;
                float d = length(vp);
                attenuation = 1.0 / (uLightAttenuation[i].x + uLightAttenuation[i].y * d +
                                     uLightAttenuation[i].z * d * d);
                vp = normalize(vp);
            } else {
                vp = normalize(p.xyz);
            }
            float spot = 1.0;
            if (uLightSpot[i].y != 180.0) {
                float cosAngle = dot(-vp, normalize(uLightSpotDirection[i]));
                spot = cosAngle >= cos(radians(uLightSpot[i].y)) ? pow(max(cosAngle, 0.0), uLightSpot[i].x) : 0.0;
            }
            float nDotVp = max(dot(n, vp), 0.0);
            vec3 h = normalize(vp + vec3(0.0, 0.0, 1.0));
            float nDotH = max(dot(n, h), 0.0);
            float f = nDotVp != 0.0 ? 1.0 : 0.0;
            float highlight = uMaterialShininess == 0.0 ? 1.0 : pow(nDotH, uMaterialShininess);
            c += attenuation * spot *
                 (ambient.rgb * uLightAmbient[i].rgb + nDotVp * diffuse.rgb * uLightDiffuse[i].rgb +
                  f * highlight * uMaterialSpecular.rgb * uLightSpecular[i].rgb);
        }
        vColor = clamp(vec4(c, diffuse.a), 0.0, 1.0);
    } else {
        vColor = clamp(aColor, 0.0, 1.0);
    }

    vec4 t = aTexCoord;
    if (uGenS != 0 || uGenT != 0) {
        vec3 u = normalize(eye.xyz);
        vec3 r = u - 2.0 * n * dot(n, u);
        float m = 2.0 * sqrt(r.x * r.x + r.y * r.y + (r.z + 1.0) * (r.z + 1.0));
        if (uGenS == 1) t.s = dot(uEyePlaneS, eye);
        else if (uGenS == 2) t.s = r.x / m + 0.5;
        if (uGenT == 1) t.t = dot(uEyePlaneT, eye);
        else if (uGenT == 2) t.t = r.y / m + 0.5;
    }
    vTexCoord = t;

    vec4 clip = uProjection * eye;
    vLine = vec4(0.0, 0.0, -1.0, 0.0);
    if (aLine.y != 0.0) {
        vec4 otherClip = uProjection * (modelview * aOther);
        vec2 here = toWindow(clip);
        vec2 there = toWindow(otherClip);
        vec2 d = there - here;
        float yMajor = abs(d.y) > abs(d.x) ? 1.0 : 0.0;
        // GL's wide line: w pixels across the minor axis, ends square to the major axis.
        vec2 offset = yMajor == 1.0 ? vec2(aLine.x * uLineWidth * 0.5, 0.0) : vec2(0.0, aLine.x * uLineWidth * 0.5);
        clip.xy += offset * 2.0 / uViewport.zw * clip.w;
        vLine = vec4(aStipple.xy, aStipple.z, aLine.w);
    }
    gl_Position = clip;
}
)";

// Fragment stage. A stippled line fragment counts pixels along the major axis from the visible
// start and picks bit floor((count + along) / factor) mod 16 of the pattern: with factor 2, a
// start count of 0 and 5 pixels along, bit 2 decides. Triangles carry vLine.z = -1 and are never
// stippled. Texturing divides s and t by q before sampling.
const char* fragmentShaderSource = R"(#version 300 es
precision highp float;
precision highp int;
in vec4 vColor;
in vec4 vTexCoord;
flat in vec4 vLine;
uniform bool uTexturing;
uniform sampler2D uTexture;
uniform bool uStipple;
uniform int uStipplePattern;
uniform float uStippleFactor;
out vec4 fragColor;

void main()
{
    if (uStipple && vLine.z >= 0.0) {
        float along = vLine.z == 1.0 ? abs(gl_FragCoord.y - vLine.y) : abs(gl_FragCoord.x - vLine.x);
        int bit = int(floor((vLine.w + floor(along)) / uStippleFactor)) % 16;
        if (((uStipplePattern >> bit) & 1) == 0)
            discard;
    }
    vec4 c = vColor;
    if (uTexturing) {
        vec4 texel = texture(uTexture, vTexCoord.st / vTexCoord.q);
        c.rgb *= texel.rgb; // GL_MODULATE with an RGB texture: the alpha is the fragment's
    }
    fragColor = c;
}
)";

// Compile status is not read here; a shader that fails to compile makes the link in buildProgram
// fail.
GLuint compile(GLenum type, const char* source)
{
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

// Attribute locations are bound before linking. The four modelview columns take 7 to 10 and the
// three normal-matrix columns 11 to 13, so attributeCount is 14.
enum Attribute : GLuint {
    aPosition, aNormal, aColor, aTexCoord, aOther, aLine, aStipple,
    aModelview0, aNormalMatrix0 = aModelview0 + 4, attributeCount = aNormalMatrix0 + 3
};

// The values last sent to each uniform of the program: a value already there is not sent again.
std::map<GLint, std::vector<unsigned char>> sentUniforms;

// Builds the one program, binds the attribute locations, looks up every uniform and makes the
// vertex array object and both streaming buffers. It returns false only when linking fails.
// glUseProgram and glBindVertexArray are called nowhere else in this file, so this program and
// vertex array object stay bound for every later draw.
bool buildProgram()
{
    // A new program starts with its uniforms at their defaults, so no value recorded as sent still
    // holds.
    sentUniforms.clear();
    program = glCreateProgram();
    const GLuint vs = compile(GL_VERTEX_SHADER, vertexShaderSource);
    const GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentShaderSource);
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    const char* names[] = {"aPosition",   "aNormal",        "aColor",         "aTexCoord",     "aOther",
                           "aLine",       "aStipple",       "aModelview0",    "aModelview1",   "aModelview2",
                           "aModelview3", "aNormalMatrix0", "aNormalMatrix1", "aNormalMatrix2"};
    static_assert(sizeof names / sizeof names[0] == attributeCount, "every attribute named");
    for (GLuint i = 0; i < attributeCount; ++i)
        glBindAttribLocation(program, i, names[i]);
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked)
        return false;
    glUseProgram(program);
    const auto at = [](const char* name) { return glGetUniformLocation(program, name); };
    u.instanced = at("uInstanced");
    u.modelview = at("uModelview");
    u.projection = at("uProjection");
    u.normalMatrix = at("uNormalMatrix");
    u.lighting = at("uLighting");
    u.normalize = at("uNormalize");
    u.colorMaterial = at("uColorMaterial");
    u.sceneAmbient = at("uSceneAmbient");
    u.lightOn = at("uLightOn");
    u.lightAmbient = at("uLightAmbient");
    u.lightDiffuse = at("uLightDiffuse");
    u.lightSpecular = at("uLightSpecular");
    u.lightPosition = at("uLightPosition");
    u.lightSpotDirection = at("uLightSpotDirection");
    u.lightSpot = at("uLightSpot");
    u.lightAttenuation = at("uLightAttenuation");
    u.materialAmbient = at("uMaterialAmbient");
    u.materialDiffuse = at("uMaterialDiffuse");
    u.materialSpecular = at("uMaterialSpecular");
    u.materialEmission = at("uMaterialEmission");
    u.materialShininess = at("uMaterialShininess");
    u.genS = at("uGenS");
    u.genT = at("uGenT");
    u.eyePlaneS = at("uEyePlaneS");
    u.eyePlaneT = at("uEyePlaneT");
    u.viewport = at("uViewport");
    u.lineWidth = at("uLineWidth");
    u.texturing = at("uTexturing");
    u.texture = at("uTexture");
    u.stipple = at("uStipple");
    u.stipplePattern = at("uStipplePattern");
    u.stippleFactor = at("uStippleFactor");
    // The sampler reads texture unit 0, the only unit the layer binds textures to.
    glUniform1i(u.texture, 0);

    glGenVertexArrays(1, &vertexArrayObject);
    glBindVertexArray(vertexArrayObject);
    glGenBuffers(1, &streamBuffer);
    glGenBuffers(1, &instanceBuffer);
    // Divisor 1 makes these seven attributes advance once per instance rather than once per
    // vertex.
    for (GLuint i = aModelview0; i < attributeCount; ++i)
        glVertexAttribDivisor(i, 1);
    return true;
}


// Records `data` as the location's last value and returns true when it differs, byte for byte,
// from what was sent before; each true counts one upload. Repeated identical state therefore costs
// no WebGL call.
bool unsent(GLint location, const void* data, std::size_t bytes)
{
    std::vector<unsigned char>& sent = sentUniforms[location];
    if (sent.size() == bytes && std::memcmp(sent.data(), data, bytes) == 0)
        return false;
    const unsigned char* p = static_cast<const unsigned char*>(data);
    sent.assign(p, p + bytes);
    counts.stateUploads++;
    return true;
}

void uniformInt(GLint location, GLint value)
{
    if (unsent(location, &value, sizeof value))
        glUniform1i(location, value);
}

void uniformFloat(GLint location, GLfloat value)
{
    if (unsent(location, &value, sizeof value))
        glUniform1f(location, value);
}

void uniformInts(GLint location, GLsizei count, const GLint* values)
{
    if (unsent(location, values, sizeof(GLint) * std::size_t(count)))
        glUniform1iv(location, count, values);
}

// `size` floats a value: 2, 3 or 4.
void uniformVectors(GLint location, int size, GLsizei count, const GLfloat* values)
{
    if (!unsent(location, values, sizeof(GLfloat) * std::size_t(size * count)))
        return;
    // Sizes other than 2 and 3 are sent as four floats a value.
    switch (size) {
    case 2: glUniform2fv(location, count, values); break;
    case 3: glUniform3fv(location, count, values); break;
    default: glUniform4fv(location, count, values); break;
    }
}

void uniformMatrix3(GLint location, const GLfloat* values)
{
    if (unsent(location, values, sizeof(GLfloat) * 9))
        glUniformMatrix3fv(location, 1, GL_FALSE, values);
}

void uploadMatrix(GLint location, const Matrix& m)
{
    // Rounded to float before the comparison, so doubles that differ only below float precision
    // are not sent again.
    float f[16];
    for (int i = 0; i < 16; ++i)
        f[i] = float(m[i]);
    if (unsent(location, f, sizeof f))
        glUniformMatrix4fv(location, 1, GL_FALSE, f);
}

// A texture is drawn only when texturing is enabled and the bound object has a level-0 image and a
// filter without mipmaps. An object left at GL_NEAREST_MIPMAP_LINEAR draws untextured, as an
// incomplete texture does in GL.
bool textureComplete()
{
    if (!state.texture2d)
        return false;
    const auto found = textures.find(state.boundTexture);
    if (found == textures.end() || !found->second.hasImage)
        return false;
    const GLint f = found->second.minFilter;
    return f == GL_NEAREST || f == GL_LINEAR; // no mipmaps are ever given
}

// The codes the shader's uGenS and uGenT expect: 0 off, 2 sphere map, and 1 for any other mode.
int genMode(bool on, GLenum mode)
{
    if (!on)
        return 0;
    return mode == GL_SPHERE_MAP ? 2 : 1;
}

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
// Comparing with memcmp relies on there being no padding bytes, which the four-byte fields and the
// zero-initialisation in currentDrawState ensure.
static_assert(sizeof(DrawState) % 4 == 0 && std::is_trivially_copyable_v<DrawState>, "compared as bytes");

bool operator==(const DrawState& a, const DrawState& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Zero-initialised so that unused fields compare equal. While lighting is off the lights and
// material stay zero, so changing them then does not split a batch of waiting triangles.
DrawState currentDrawState(bool lines)
{
    DrawState d{};
    const Matrix& p = projection.back();
    for (int i = 0; i < 16; ++i)
        d.projection[i] = float(p[i]);
    d.lighting = state.lighting;
    d.normalize = state.normalize;
    // Colour material as the shader takes it: only GL_AMBIENT_AND_DIFFUSE makes it take the vertex
    // colour.
    d.colorMaterial = state.colorMaterial && state.colorMaterialMode == GL_AMBIENT_AND_DIFFUSE;
    std::memcpy(d.sceneAmbient, state.sceneAmbient, sizeof d.sceneAmbient);
    if (state.lighting) {
        for (int i = 0; i < 8; ++i) {
            const Light& l = state.lights[i];
            d.lightOn[i] = l.enabled;
            std::memcpy(d.ambient + 4 * i, l.ambient, sizeof l.ambient);
            std::memcpy(d.diffuse + 4 * i, l.diffuse, sizeof l.diffuse);
            std::memcpy(d.specular + 4 * i, l.specular, sizeof l.specular);
            std::memcpy(d.position + 4 * i, l.position, sizeof l.position);
            std::memcpy(d.direction + 3 * i, l.spotDirection, sizeof l.spotDirection);
            d.spot[2 * i] = l.spotExponent;
            d.spot[2 * i + 1] = l.spotCutoff;
            std::memcpy(d.attenuation + 3 * i, l.attenuation, sizeof l.attenuation);
        }
        const Material& m = state.material;
        std::memcpy(d.materialAmbient, m.ambient, sizeof m.ambient);
        std::memcpy(d.materialDiffuse, m.diffuse, sizeof m.diffuse);
        std::memcpy(d.materialSpecular, m.specular, sizeof m.specular);
        std::memcpy(d.materialEmission, m.emission, sizeof m.emission);
        d.shininess = m.shininess;
    }
    d.genS = genMode(state.genS, state.genModeS);
    d.genT = genMode(state.genT, state.genModeT);
    std::memcpy(d.eyePlaneS, state.eyePlaneS, sizeof d.eyePlaneS);
    std::memcpy(d.eyePlaneT, state.eyePlaneT, sizeof d.eyePlaneT);
    for (int i = 0; i < 4; ++i)
        d.viewport[i] = float(state.viewport[i]);
    d.lineWidth = state.lineWidth;
    d.texturing = textureComplete();
    // Triangles never stipple, so a stipple enable left on between line draws does not split their
    // batches.
    d.stipple = lines && state.lineStipple;
    d.stipplePattern = std::int32_t(state.stipplePattern);
    d.stippleFactor = float(state.stippleFactor);
    return d;
}

// Sends `d` and the modelview matrix (none for instanced draws, which carry theirs per instance)
// to the shaders: only the values that changed since they were last sent.
void uploadState(const DrawState& d, const Matrix* modelviewMatrix)
{
    // Instanced draws read their matrices from attributes; every other draw sends its modelview
    // and the normal matrix derived from it.
    uniformInt(u.instanced, modelviewMatrix == nullptr);
    if (modelviewMatrix) {
        uploadMatrix(u.modelview, *modelviewMatrix);
        const std::array<float, 9> nm = normalMatrix(*modelviewMatrix);
        uniformMatrix3(u.normalMatrix, nm.data());
    }
    if (unsent(u.projection, d.projection, sizeof d.projection))
        glUniformMatrix4fv(u.projection, 1, GL_FALSE, d.projection);
    uniformInt(u.lighting, d.lighting);
    uniformInt(u.normalize, d.normalize);
    uniformInt(u.colorMaterial, d.colorMaterial);
    uniformVectors(u.sceneAmbient, 4, 1, d.sceneAmbient);
    // Light and material uniforms are sent only while lighting is on. The shader reads none of
    // them otherwise, so whatever was sent last may stay.
    if (d.lighting) {
        uniformInts(u.lightOn, 8, d.lightOn);
        uniformVectors(u.lightAmbient, 4, 8, d.ambient);
        uniformVectors(u.lightDiffuse, 4, 8, d.diffuse);
        uniformVectors(u.lightSpecular, 4, 8, d.specular);
        uniformVectors(u.lightPosition, 4, 8, d.position);
        uniformVectors(u.lightSpotDirection, 3, 8, d.direction);
        uniformVectors(u.lightSpot, 2, 8, d.spot);
        uniformVectors(u.lightAttenuation, 3, 8, d.attenuation);
        uniformVectors(u.materialAmbient, 4, 1, d.materialAmbient);
        uniformVectors(u.materialDiffuse, 4, 1, d.materialDiffuse);
        uniformVectors(u.materialSpecular, 4, 1, d.materialSpecular);
        uniformVectors(u.materialEmission, 4, 1, d.materialEmission);
        uniformFloat(u.materialShininess, d.shininess);
    }
    uniformInt(u.genS, d.genS);
    uniformInt(u.genT, d.genT);
    uniformVectors(u.eyePlaneS, 4, 1, d.eyePlaneS);
    uniformVectors(u.eyePlaneT, 4, 1, d.eyePlaneT);
    uniformVectors(u.viewport, 4, 1, d.viewport);
    uniformFloat(u.lineWidth, d.lineWidth);
    uniformInt(u.texturing, d.texturing);
    uniformInt(u.stipple, d.stipple);
    uniformInt(u.stipplePattern, d.stipplePattern);
    uniformFloat(u.stippleFactor, d.stippleFactor);
}

// The vertex arrays of triangles in `buffer`: a line's own inputs stay at their defaults (0, 0, 0, 1).
void triangleAttributes(GLuint buffer)
{
    // Stride 15 floats. The line attributes are turned off, so aLine reads (0, 0, 0, 1), and its y
    // of 0 tells the shader the vertex belongs to no line. The instance attributes are turned off
    // too, so an instanced list batch must enable them again through instanceAttributes.
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    const GLsizei stride = sizeof(Vertex);
    const struct {
        Attribute index;
        GLint size;
        std::size_t offset;
    } layout[] = {
        {aPosition, 4, offsetof(Vertex, position)}, {aNormal, 3, offsetof(Vertex, normal)},
        {aColor, 4, offsetof(Vertex, color)},       {aTexCoord, 4, offsetof(Vertex, texCoord)},
    };
    for (const auto& a : layout) {
        glEnableVertexAttribArray(a.index);
        glVertexAttribPointer(a.index, a.size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(a.offset));
    }
    for (GLuint i = aOther; i < attributeCount; ++i)
        glDisableVertexAttribArray(i);
}

// The vertex arrays of line parallelograms in `buffer`.
void lineAttributes(GLuint buffer)
{
    // Stride 27 floats; the instance attributes are turned off, since lines are never instanced.
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    const GLsizei stride = sizeof(GpuVertex);
    const struct {
        Attribute index;
        GLint size;
        std::size_t offset;
    } layout[] = {
        {aPosition, 4, offsetof(GpuVertex, position)}, {aNormal, 3, offsetof(GpuVertex, normal)},
        {aColor, 4, offsetof(GpuVertex, color)},       {aTexCoord, 4, offsetof(GpuVertex, texCoord)},
        {aOther, 4, offsetof(GpuVertex, other)},       {aLine, 4, offsetof(GpuVertex, line)},
        {aStipple, 4, offsetof(GpuVertex, stipple)},
    };
    for (const auto& a : layout) {
        glEnableVertexAttribArray(a.index);
        glVertexAttribPointer(a.index, a.size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(a.offset));
    }
    for (GLuint i = aModelview0; i < attributeCount; ++i)
        glDisableVertexAttribArray(i);
}

// A line corner with the vertex's own inputs; other, line and stipple stay zero for expandLines to
// fill.
GpuVertex corner(const Vertex& v)
{
    GpuVertex g{};
    std::memcpy(g.position, v.position, sizeof g.position);
    std::memcpy(g.normal, v.normal, sizeof g.normal);
    std::memcpy(g.color, v.color, sizeof g.color);
    std::memcpy(g.texCoord, v.texCoord, sizeof g.texCoord);
    return g;
}

// The triangles GL draws for a polygon primitive, in its vertex order (so its faces keep their
// orientation). Line primitives give none.
void triangulate(GLenum mode, const std::vector<Vertex>& v, std::vector<Vertex>& out)
{
    // Vertices left over that make no whole primitive are dropped: five vertices of GL_TRIANGLES
    // give one triangle, and two of GL_POLYGON give none.
    const std::size_t n = v.size();
    auto tri = [&](std::size_t a, std::size_t b, std::size_t c) {
        out.push_back(v[a]);
        out.push_back(v[b]);
        out.push_back(v[c]);
    };
    switch (mode) {
    case GL_TRIANGLES:
        for (std::size_t i = 0; i + 2 < n; i += 3)
            tri(i, i + 1, i + 2);
        break;
    case GL_TRIANGLE_STRIP:
        // Every second triangle of a strip has its first two vertices swapped so that all keep one
        // winding: vertices 0 to 3 give (0, 1, 2) and then (2, 1, 3).
        for (std::size_t i = 0; i + 2 < n; ++i)
            i % 2 == 0 ? tri(i, i + 1, i + 2) : tri(i + 1, i, i + 2);
        break;
    case GL_TRIANGLE_FAN:
    case GL_POLYGON:
        for (std::size_t i = 1; i + 1 < n; ++i)
            tri(0, i, i + 1);
        break;
    case GL_QUADS:
        for (std::size_t i = 0; i + 3 < n; i += 4) {
            tri(i, i + 1, i + 2);
            tri(i, i + 2, i + 3);
        }
        break;
    case GL_QUAD_STRIP:
        // Quad j is vertices 2j, 2j+1, 2j+3, 2j+2 in that order.
        for (std::size_t i = 0; i + 3 < n; i += 2) {
            // Four vertices give (0, 1, 3) and (0, 3, 2); an odd last vertex is dropped.
            tri(i, i + 1, i + 3);
            tri(i, i + 3, i + 2);
        }
        break;
    default: break;
    }
}

bool isLineMode(GLenum mode)
{
    return mode == GL_LINES || mode == GL_LINE_STRIP || mode == GL_LINE_LOOP;
}

// Where a point lands in window coordinates now; false behind the eye.
bool windowOf(const float p[4], double out[2])
{
    // The point goes through both matrices and then the viewport: with viewport (0, 0, 800, 600),
    // normalised x = 0 lands at window x = 400. A w <= 0 means the point is at or behind the eye,
    // so it has no window position.
    const double in[4] = {p[0], p[1], p[2], p[3]};
    double eye[4], clip[4];
    transform(modelview.back(), in, eye);
    transform(projection.back(), eye, clip);
    if (clip[3] <= 0.0)
        return false;
    out[0] = (clip[0] / clip[3] * 0.5 + 0.5) * state.viewport[2] + state.viewport[0];
    out[1] = (clip[1] / clip[3] * 0.5 + 0.5) * state.viewport[3] + state.viewport[1];
    return true;
}

// The part of the segment from a to b inside the view volume, in window coordinates: false when
// none of it is.
bool visibleSegment(const float a[4], const float b[4], double start[2], double end[2])
{
    double clip[2][4];
    for (int k = 0; k < 2; ++k) {
        const float* p = k == 0 ? a : b;
        const double in[4] = {p[0], p[1], p[2], p[3]};
        double eye[4];
        transform(modelview.back(), in, eye);
        transform(projection.back(), eye, clip[k]);
    }
    // Against each plane -w <= x, y, z <= w: the parameter range along a to b that stays inside.
    double t0 = 0.0, t1 = 1.0;
    for (int axis = 0; axis < 3; ++axis)
        for (double sign : {1.0, -1.0}) {
            // da and db say how far inside the plane sign * coordinate <= w each end lies; a
            // negative value is outside. With da = 2 and db = -2 the segment crosses the plane
            // halfway, so t1 becomes 0.5.
            const double da = clip[0][3] - sign * clip[0][axis];
            const double db = clip[1][3] - sign * clip[1][axis];
            // Both ends lie outside one plane, so nothing of the segment is inside.
            if (da < 0.0 && db < 0.0)
                return false;
            if (da < 0.0)
                t0 = std::max(t0, da / (da - db));
            else if (db < 0.0)
                t1 = std::min(t1, da / (da - db));
        }
    // The segment enters after it leaves: it passes outside a corner of the volume.
    if (t0 > t1)
        return false;
    for (int k = 0; k < 2; ++k) {
        const double t = k == 0 ? t0 : t1;
        double* out = k == 0 ? start : end;
        double p[4];
        for (int i = 0; i < 4; ++i)
            p[i] = clip[0][i] + t * (clip[1][i] - clip[0][i]);
        out[0] = (p[0] / p[3] * 0.5 + 0.5) * state.viewport[2] + state.viewport[0];
        out[1] = (p[1] / p[3] * 0.5 + 0.5) * state.viewport[3] + state.viewport[1];
    }
    return true;
}

// A line primitive's segments as parallelograms, each carrying its start's stipple count (the
// fragments counted along the major axis since the primitive began).
void expandLines(GLenum mode, const std::vector<Vertex>& v, std::vector<GpuVertex>& out)
{
    std::vector<std::pair<std::size_t, std::size_t>> segments;
    const std::size_t n = v.size();
    // GL_LINES takes vertices in pairs and drops an odd last one. Strips and loops join each
    // vertex to the next, and a loop of three or more vertices is closed back to the first.
    if (mode == GL_LINES) {
        for (std::size_t i = 0; i + 1 < n; i += 2)
            segments.push_back({i, i + 1});
    } else {
        for (std::size_t i = 0; i + 1 < n; ++i)
            segments.push_back({i, i + 1});
        if (mode == GL_LINE_LOOP && n > 2)
            segments.push_back({n - 1, 0});
    }
    double count = 0.0;
    for (const auto& [a, b] : segments) {
        if (mode == GL_LINES)
            count = 0.0; // independent lines each restart the pattern
        // A segment wholly outside the view volume is clipped away: it makes no fragments, so it
        // neither shows nor moves the stipple on. The stipple counts the fragments of what is
        // drawn along the major axis: from where the segment enters the view, and it moves on by
        // the length of the part drawn.
        double start[2] = {0, 0}, end[2] = {0, 0};
        if (!visibleSegment(v[a].position, v[b].position, start, end))
            continue;
        // A tie counts as x-major, and so does a segment that shrinks to a point.
        const bool yMajor = std::fabs(end[1] - start[1]) > std::fabs(end[0] - start[0]);
        // The visible length along the major axis in whole pixels: a span from x = 10.2 to x =
        // 15.6 counts 6, and the next segment of a strip starts its stipple from there.
        const double length = std::ceil(yMajor ? std::fabs(end[1] - start[1]) : std::fabs(end[0] - start[0]));
        auto make = [&](std::size_t here, std::size_t there, float side, float end) {
            GpuVertex g = corner(v[here]);
            std::memcpy(g.other, v[there].position, sizeof g.other);
            g.line[0] = side;
            g.line[1] = 1.0f;
            g.line[2] = end;
            g.line[3] = float(count);
            g.stipple[0] = float(start[0]);
            g.stipple[1] = float(start[1]);
            g.stipple[2] = yMajor ? 1.0f : 0.0f;
            return g;
        };
        // Two triangles, a0 a1 b1 and a0 b1 b0, cover the four corners; each end's pair of corners
        // lies at side -1 and side 1 across the line.
        const GpuVertex a0 = make(a, b, -1, 0), a1 = make(a, b, 1, 0), b0 = make(b, a, -1, 1), b1 = make(b, a, 1, 1);
        out.insert(out.end(), {a0, a1, b1, a0, b1, b0});
        // The stipple count moves on only by what was drawn of this segment.
        count += length;
    }
}

// Draws waiting to be sent as one: triangles with the same state and modelview matrix (the strips
// of a surface, a sphere's stacks), or calls of one display list with the same state, each with
// its own modelview matrix (a field of cubes), drawn as instances. They are sent when a draw of
// another kind or state comes, and before anything that changes WebGL's own state, clears or
// reads the frame (flushDraws): what WebGL draws is what the calls one by one would have drawn.
struct WaitingDraws {
    // Only one kind waits at a time, and any draw that does not match it sends it first.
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
// Per instance: the 16 floats of the modelview matrix, then the 9 of its normal matrix.
constexpr int instanceFloats = 16 + 9;
// Triangles waiting go once they are this many (about 1 MB): what the layer holds back, and what
// one upload hands to the browser, stays bounded however many triangles a frame draws.
constexpr std::size_t maxWaitingVertices = 16384;
// Shared by drawNow, gl1CallList and flushDraws, and emptied by each flush.
WaitingDraws waiting;

// Points the seven per-instance attributes at instanceBuffer. In each 25-float record the
// modelview columns start at floats 0, 4, 8 and 12, and the normal-matrix columns at 16, 19 and
// 22.
void instanceAttributes()
{
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    const GLsizei stride = GLsizei(instanceFloats * sizeof(float));
    for (GLuint i = 0; i < 4; ++i) {
        glEnableVertexAttribArray(aModelview0 + i);
        glVertexAttribPointer(aModelview0 + i, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(std::size_t(4 * i) * sizeof(float)));
    }
    for (GLuint i = 0; i < 3; ++i) {
        glEnableVertexAttribArray(aNormalMatrix0 + i);
        glVertexAttribPointer(aNormalMatrix0 + i, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(std::size_t(16 + 3 * i) * sizeof(float)));
    }
}

// The triangles of a recorded list batch from its buffer, with the current values it does not
// set taken from `normal`, `color` and `texCoord`; `instances` of them when above 0.
void drawListBatch(const ListBatch& batch, const float normal[3], const float color[4], const float texCoord[4],
                   int instances)
{
    // A value the batch does not own is turned from an array into one constant for every vertex,
    // which overrides whatever the batch's vertices hold for it.
    triangleAttributes(batch.buffer);
    if (!batch.ownNormal) {
        glDisableVertexAttribArray(aNormal);
        // The fourth component is never read, because aNormal is a vec3.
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
    if (instances > 0) {
        instanceAttributes();
        glDrawArraysInstanced(GL_TRIANGLES, 0, batch.count, instances);
    } else {
        glDrawArrays(GL_TRIANGLES, 0, batch.count);
    }
    counts.drawCalls++;
}

// Sends what waits, if anything, as one draw: either the streamed triangles with their own
// modelview, or every batch of the list, once per instance. Instances of a list deleted meanwhile
// draw nothing. Either way, nothing waits afterwards.
void flushDraws()
{
    WaitingDraws& w = waiting;
    if (w.kind == WaitingDraws::Kind::triangles && !w.vertices.empty()) {
        glBindBuffer(GL_ARRAY_BUFFER, streamBuffer);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(w.vertices.size() * sizeof(Vertex)), w.vertices.data(),
                     GL_STREAM_DRAW);
        counts.bufferUploads++;
        // Uses the state recorded when the triangles began to wait, not the current state, which
        // may have moved on since.
        uploadState(w.state, &w.modelview);
        triangleAttributes(streamBuffer);
        glDrawArrays(GL_TRIANGLES, 0, GLsizei(w.vertices.size()));
        counts.drawCalls++;
    } else if (w.kind == WaitingDraws::Kind::instances && !w.instances.empty()) {
        const auto found = lists.find(w.list);
        if (found != lists.end()) {
            glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(w.instances.size() * sizeof(float)), w.instances.data(),
                         GL_STREAM_DRAW);
            counts.bufferUploads++;
            uploadState(w.state, nullptr);
            const int n = int(w.instances.size() / instanceFloats);
            for (const ListBatch& batch : found->second.batches)
                drawListBatch(batch, w.normal, w.color, w.texCoord, n);
        }
    }
    w.kind = WaitingDraws::Kind::none;
    w.vertices.clear();
    w.instances.clear();
}

// Line parallelograms, drawn at once: their stipple depends on where they land now.
void drawLines(const std::vector<GpuVertex>& gpu)
{
    // What waits is drawn first, keeping the order of the calls.
    flushDraws();
    glBindBuffer(GL_ARRAY_BUFFER, streamBuffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(gpu.size() * sizeof(GpuVertex)), gpu.data(), GL_STREAM_DRAW);
    counts.bufferUploads++;
    uploadState(currentDrawState(true), &modelview.back());
    lineAttributes(streamBuffer);
    // A line's parallelogram has no face to cull.
    if (state.cullFace)
        glDisable(GL_CULL_FACE);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(gpu.size()));
    if (state.cullFace)
        glEnable(GL_CULL_FACE);
    counts.drawCalls++;
}

void drawNow(GLenum mode, const std::vector<Vertex>& v)
{
    // Lines are drawn at once with the state of this moment. Triangles join the waiting ones when
    // kind, state and modelview all match, so two triangle strips in a row with nothing changed
    // between them become one draw call.
    if (isLineMode(mode)) {
        std::vector<GpuVertex> gpu;
        expandLines(mode, v, gpu);
        if (!gpu.empty())
            drawLines(gpu);
        return;
    }
    const DrawState d = currentDrawState(false);
    const Matrix& mv = modelview.back();
    if (waiting.kind != WaitingDraws::Kind::triangles || !(waiting.state == d) || waiting.modelview != mv) {
        flushDraws();
        waiting.kind = WaitingDraws::Kind::triangles;
        waiting.state = d;
        waiting.modelview = mv;
    }
    triangulate(mode, v, waiting.vertices);
    // Whole primitives are added before this check, so one upload can pass the limit by up to one
    // primitive's vertices.
    if (waiting.vertices.size() >= maxWaitingVertices)
        flushDraws();
}

// A primitive into the list being compiled: triangles uploaded once now.
void record(GLenum mode, const std::vector<Vertex>& v)
{
    // The list's entry already exists, because gl1NewList made it.
    std::vector<ListBatch>& batches = lists[compilingList].batches;
    // Triangles join the last batch when it is a triangle batch owning the same current values.
    // Otherwise, and for every line primitive, a new batch starts.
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
    if (isLineMode(mode)) {
        batch.lines = true;
        // A line batch keeps its primitive mode here, and gl1CallList reads it back to expand the
        // lines.
        batch.count = int(mode);
        batch.strip = v;
    } else {
        triangulate(mode, v, batch.triangles);
    }
    batches.push_back(std::move(batch));
}

// record takes the vertices while a list is being compiled; otherwise drawNow does.
void primitive(GLenum mode, std::vector<Vertex>& v)
{
    if (compilingList != 0)
        record(mode, v);
    else
        drawNow(mode, v);
}

// Each vertex copies the current normal, colour and texture coordinate at the moment it is made,
// as GL does. Outside a gl1Begin it is ignored.
void vertex(double x, double y, double z, double w)
{
    if (!inBegin)
        return;
    Vertex v{};
    v.position[0] = float(x);
    v.position[1] = float(y);
    v.position[2] = float(z);
    v.position[3] = float(w);
    std::memcpy(v.normal, state.normal, sizeof v.normal);
    std::memcpy(v.color, state.color, sizeof v.color);
    std::memcpy(v.texCoord, state.texCoord, sizeof v.texCoord);
    pending.push_back(v);
}

void setColor(float r, float g, float b, float a)
{
    state.color[0] = r;
    state.color[1] = g;
    state.color[2] = b;
    state.color[3] = a;
    // While recording, only the flag is set and the material is left alone. The colour the list
    // leaves is applied through setColor when gl1CallList runs.
    if (compilingList != 0) {
        listSetColor = true;
        return;
    }
    // GL_COLOR_MATERIAL: the current colour is the material's ambient and diffuse, and stays so.
    if (state.colorMaterial && state.colorMaterialMode == GL_AMBIENT_AND_DIFFUSE) {
        std::memcpy(state.material.ambient, state.color, sizeof state.color);
        std::memcpy(state.material.diffuse, state.color, sizeof state.color);
    }
}

// Where each capability's flag lives. A name the layer does not keep gives null, which gl1Enable
// reports as GL_INVALID_ENUM and gl1IsEnabled reads as false.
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
    // Only these four are switches in WebGL. What waits is drawn first, since WebGL applies a
    // switch to every later draw, batched ones included. The other capabilities live only in
    // DrawState, whose comparison in drawNow already keeps draws made before and after a change
    // apart.
    if (cap == GL_BLEND || cap == GL_DEPTH_TEST || cap == GL_CULL_FACE || cap == GL_SCISSOR_TEST) {
        flushDraws();
        on ? glEnable(cap) : glDisable(cap);
    }
}

void setCapability(GLenum cap, bool on)
{
    // A WebGL switch only, kept out of State, so gl1PopAttrib does not restore it.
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
    // GL takes the current colour into the material the moment colour material is enabled, so the
    // flag is raised first and setColor copies the colour.
    if (cap == GL_COLOR_MATERIAL && on && !state.colorMaterial) {
        *flag = true;
        setColor(state.color[0], state.color[1], state.color[2], state.color[3]);
    }
    if (*flag != on)
        counts.stateChanges++;
    *flag = on;
    applyCapability(cap, on);
}

GLenum webglWrap(GLint wrap)
{
    // WebGL has no GL_CLAMP; clamping to the edge is used instead.
    return wrap == GL_CLAMP ? GL_CLAMP_TO_EDGE : GLenum(wrap);
}

TextureObject& boundObject()
{
    // Any name, known or not, gets an entry, and its WebGL texture is made the first time it is
    // needed.
    TextureObject& t = textures[state.boundTexture];
    if (t.webgl == 0)
        glGenTextures(1, &t.webgl);
    return t;
}

// Puts WebGL's own state where `state` says, after a glPopAttrib.
void applyServerState()
{
    // Runs after initialisation and after gl1PopAttrib, when State may differ from what WebGL
    // holds. Every WebGL setting that State tracks is sent again, changed or not.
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

} // namespace

bool initCompatLayer(int width, int height)
{
    // Starts from GL's defaults; lights 1 to 7 keep black diffuse and specular, and light 0 gets
    // white.
    state = State{};
    state.lights[0].diffuse[0] = state.lights[0].diffuse[1] = state.lights[0].diffuse[2] = 1;
    state.lights[0].specular[0] = state.lights[0].specular[1] = state.lights[0].specular[2] = 1;
    // The viewport starts as the whole canvas, as GL's does for a new window.
    state.viewport[2] = width;
    state.viewport[3] = height;
    // False when the shaders do not link, with the state already reset.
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

GLboolean gl1IsEnabled(GLenum cap)
{
    const bool* flag = capability(cap);
    // A capability the layer does not keep reads as disabled.
    return flag && *flag;
}

void gl1EnableClientState(GLenum array)
{
    if (array == GL_VERTEX_ARRAY) vertexArray = true;
    if (array == GL_NORMAL_ARRAY) normalArray = true;
}

void gl1DisableClientState(GLenum array)
{
    if (array == GL_VERTEX_ARRAY) vertexArray = false;
    if (array == GL_NORMAL_ARRAY) normalArray = false;
}

void gl1Clear(GLbitfield mask)
{
    // Waiting draws land before the clear, in the order the calls came.
    flushDraws();
    glClear(mask);
}

void gl1ClearColor(GLclampf r, GLclampf g, GLclampf b, GLclampf a)
{
    const float c[4] = {r, g, b, a};
    std::memcpy(state.clearColor, c, sizeof c);
    // No flush: the clear colour affects only glClear, which flushes before clearing.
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
    // Flushed first: waiting draws carry the old viewport in their DrawState, but WebGL applies
    // its own viewport at draw time.
    flushDraws();
    state.viewport[0] = x;
    state.viewport[1] = y;
    state.viewport[2] = width;
    state.viewport[3] = height;
    glViewport(x, y, width, height);
}

void gl1GetIntegerv(GLenum name, GLint* values)
{
    // Only GL_VIEWPORT is answered; for any other name `values` is left untouched.
    if (name == GL_VIEWPORT)
        std::memcpy(values, state.viewport, sizeof state.viewport);
}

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

// Not checked: an unknown mode selects the modelview stack.
void gl1MatrixMode(GLenum mode) { state.matrixMode = mode; }
void gl1LoadIdentity() { currentMatrix() = identity; }

void gl1PushMatrix()
{
    std::vector<Matrix>& stack = currentStack();
    stack.push_back(stack.back());
}

void gl1PopMatrix()
{
    std::vector<Matrix>& stack = currentStack();
    if (stack.size() > 1)
        stack.pop_back();
    else
        lastError = GL_INVALID_OPERATION; // stack underflow
}

void gl1MultMatrixd(const GLdouble* m)
{
    Matrix b;
    // GL hands matrices column-major, as they are kept here, so no transposing is needed.
    std::memcpy(b.data(), m, sizeof(double) * 16);
    // current = current * b, so the transform given last acts on vertices first, as in GL.
    currentMatrix() = multiply(currentMatrix(), b);
}

void gl1Translated(GLdouble x, GLdouble y, GLdouble z)
{
    const GLdouble m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1};
    gl1MultMatrixd(m);
}

void gl1Translatef(GLfloat x, GLfloat y, GLfloat z) { gl1Translated(x, y, z); }

void gl1Rotated(GLdouble angle, GLdouble x, GLdouble y, GLdouble z)
{
    const double length = std::sqrt(x * x + y * y + z * z);
    // A turn about an axis of no length does nothing.
    if (length == 0.0)
        return;
    x /= length;
    y /= length;
    z /= length;
    const double radians = angle * M_PI / 180.0;
    const double c = std::cos(radians), s = std::sin(radians), k = 1.0 - c;
    const GLdouble m[16] = {x * x * k + c,     y * x * k + z * s, x * z * k - y * s, 0,
                            x * y * k - z * s, y * y * k + c,     y * z * k + x * s, 0,
                            x * z * k + y * s, y * z * k - x * s, z * z * k + c,     0,
                            0,                 0,                 0,                 1};
    gl1MultMatrixd(m);
}

void gl1Rotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z) { gl1Rotated(angle, x, y, z); }

void gl1Scaled(GLdouble x, GLdouble y, GLdouble z)
{
    const GLdouble m[16] = {x, 0, 0, 0, 0, y, 0, 0, 0, 0, z, 0, 0, 0, 0, 1};
    gl1MultMatrixd(m);
}

void gl1Scalef(GLfloat x, GLfloat y, GLfloat z) { gl1Scaled(x, y, z); }

void gl1Ortho(GLdouble l, GLdouble r, GLdouble b, GLdouble t, GLdouble n, GLdouble f)
{
    // The same matrix orthoMatrix builds.
    const GLdouble m[16] = {2 / (r - l), 0, 0, 0, 0, 2 / (t - b), 0, 0, 0, 0, -2 / (f - n), 0,
                            -(r + l) / (r - l), -(t + b) / (t - b), -(f + n) / (f - n), 1};
    gl1MultMatrixd(m);
}

void gl1Frustum(GLdouble l, GLdouble r, GLdouble b, GLdouble t, GLdouble n, GLdouble f)
{
    const GLdouble m[16] = {2 * n / (r - l),     0, 0, 0, 0, 2 * n / (t - b), 0, 0, (r + l) / (r - l),
                            (t + b) / (t - b), -(f + n) / (f - n), -1, 0, 0, -2 * f * n / (f - n), 0};
    gl1MultMatrixd(m);
}

void gl1Begin(GLenum mode)
{
    // A gl1Begin inside another starts over and drops the vertices gathered so far.
    inBegin = true;
    beginMode = mode;
    pending.clear();
}

void gl1End()
{
    // A gl1End without a gl1Begin does nothing.
    if (!inBegin)
        return;
    inBegin = false;
    primitive(beginMode, pending);
    pending.clear();
}

void gl1Vertex2f(GLfloat x, GLfloat y) { vertex(x, y, 0, 1); }
void gl1Vertex2i(GLint x, GLint y) { vertex(x, y, 0, 1); }
void gl1Vertex3f(GLfloat x, GLfloat y, GLfloat z) { vertex(x, y, z, 1); }
void gl1Vertex3d(GLdouble x, GLdouble y, GLdouble z) { vertex(x, y, z, 1); }
void gl1Vertex3fv(const GLfloat* v) { vertex(v[0], v[1], v[2], 1); }
void gl1Vertex3dv(const GLdouble* v) { vertex(v[0], v[1], v[2], 1); }

void gl1Normal3f(GLfloat x, GLfloat y, GLfloat z)
{
    state.normal[0] = x;
    state.normal[1] = y;
    state.normal[2] = z;
    if (compilingList != 0)
        listSetNormal = true;
}

void gl1Normal3d(GLdouble x, GLdouble y, GLdouble z) { gl1Normal3f(float(x), float(y), float(z)); }
void gl1Normal3fv(const GLfloat* v) { gl1Normal3f(v[0], v[1], v[2]); }
void gl1Normal3dv(const GLdouble* v) { gl1Normal3d(v[0], v[1], v[2]); }

void gl1Color3f(GLfloat r, GLfloat g, GLfloat b) { setColor(r, g, b, 1); }
void gl1Color4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a) { setColor(r, g, b, a); }
void gl1Color4fv(const GLfloat* c) { setColor(c[0], c[1], c[2], c[3]); }

void gl1TexCoord4f(GLfloat s, GLfloat t, GLfloat r, GLfloat q)
{
    state.texCoord[0] = s;
    state.texCoord[1] = t;
    state.texCoord[2] = r;
    state.texCoord[3] = q;
    if (compilingList != 0)
        listSetTexCoord = true;
}

void gl1TexCoord2f(GLfloat s, GLfloat t) { gl1TexCoord4f(s, t, 0, 1); }
void gl1TexCoord2d(GLdouble s, GLdouble t) { gl1TexCoord4f(float(s), float(t), 0, 1); }

void gl1Recti(GLint x1, GLint y1, GLint x2, GLint y2)
{
    // One four-corner polygon, split into triangles (x1,y1)(x2,y1)(x2,y2) and
    // (x1,y1)(x2,y2)(x1,y2).
    gl1Begin(GL_POLYGON);
    vertex(x1, y1, 0, 1);
    vertex(x2, y1, 0, 1);
    vertex(x2, y2, 0, 1);
    vertex(x1, y2, 0, 1);
    gl1End();
}

void gl1VertexPointer(GLint size, GLenum, GLsizei stride, const GLvoid* pointer)
{
    // The type is ignored, because gl1DrawArrays reads floats.
    vertexPointer = {size, stride, pointer};
}

void gl1NormalPointer(GLenum, GLsizei stride, const GLvoid* pointer)
{
    // Normals are always three floats.
    normalPointer = {3, stride, pointer};
}

void gl1DrawArrays(GLenum mode, GLint first, GLsizei count)
{
    // Nothing is drawn without an enabled, set vertex array, or with no vertices.
    if (!vertexArray || !vertexPointer.pointer || count <= 0)
        return;
    // Float arrays only: what the show hands over.
    const auto element = [](const ClientArray& a, GLint i) {
        // Stride 0 means tightly packed, so three floats a position put elements 12 bytes apart.
        const GLsizei stride = a.stride != 0 ? a.stride : GLsizei(a.size * sizeof(float));
        return reinterpret_cast<const float*>(static_cast<const char*>(a.pointer) + std::size_t(i) * stride);
    };
    // The caller's arrays must hold elements first through first + count - 1.
    std::vector<Vertex> v(static_cast<std::size_t>(count));
    for (GLint i = 0; i < count; ++i) {
        Vertex& out = v[std::size_t(i)];
        const float* p = element(vertexPointer, first + i);
        out.position[0] = p[0];
        // Missing components take GL's defaults: y and z 0, w 1.
        out.position[1] = vertexPointer.size > 1 ? p[1] : 0.0f;
        out.position[2] = vertexPointer.size > 2 ? p[2] : 0.0f;
        out.position[3] = vertexPointer.size > 3 ? p[3] : 1.0f;
        // Colour and texture coordinate have no arrays here, so every vertex takes the current
        // ones.
        const float* n = normalArray && normalPointer.pointer ? element(normalPointer, first + i) : state.normal;
        std::memcpy(out.normal, n, sizeof out.normal);
        std::memcpy(out.color, state.color, sizeof out.color);
        std::memcpy(out.texCoord, state.texCoord, sizeof out.texCoord);
    }
    primitive(mode, v);
}

void gl1Lightfv(GLenum light, GLenum name, const GLfloat* values)
{
    if (light < GL_LIGHT0 || light > GL_LIGHT7) {
        lastError = GL_INVALID_ENUM;
        return;
    }
    // Counted as a change before the name is checked.
    Light& l = state.lights[light - GL_LIGHT0];
    counts.stateChanges++;
    switch (name) {
    case GL_AMBIENT: std::memcpy(l.ambient, values, sizeof l.ambient); break;
    case GL_DIFFUSE: std::memcpy(l.diffuse, values, sizeof l.diffuse); break;
    case GL_SPECULAR: std::memcpy(l.specular, values, sizeof l.specular); break;
    case GL_POSITION: {
        // Kept in eye coordinates: transformed by the modelview matrix as it is now.
        const double in[4] = {values[0], values[1], values[2], values[3]};
        double out[4];
        transform(modelview.back(), in, out);
        for (int i = 0; i < 4; ++i)
            l.position[i] = float(out[i]);
        break;
    }
    case GL_SPOT_DIRECTION: {
        // Takes only the upper 3x3, because a direction has no position to translate.
        const Matrix& m = modelview.back();
        for (int row = 0; row < 3; ++row)
            l.spotDirection[row] = float(m[row] * values[0] + m[4 + row] * values[1] + m[8 + row] * values[2]);
        break;
    }
    case GL_SPOT_EXPONENT: l.spotExponent = values[0]; break;
    case GL_SPOT_CUTOFF: l.spotCutoff = values[0]; break;
    case GL_CONSTANT_ATTENUATION: l.attenuation[0] = values[0]; break;
    case GL_LINEAR_ATTENUATION: l.attenuation[1] = values[0]; break;
    case GL_QUADRATIC_ATTENUATION: l.attenuation[2] = values[0]; break;
    default: lastError = GL_INVALID_ENUM; break;
    }
}

void gl1Lightf(GLenum light, GLenum name, GLfloat value) { gl1Lightfv(light, name, &value); }

// Any model parameter other than the ambient is ignored, without an error.
void gl1LightModelfv(GLenum name, const GLfloat* values)
{
    if (name == 0x0B53) // GL_LIGHT_MODEL_AMBIENT
        std::memcpy(state.sceneAmbient, values, sizeof state.sceneAmbient);
}

void gl1Materialfv(GLenum, GLenum name, const GLfloat* values)
{
    // One material for both faces: the show lights no back face differently.
    Material& m = state.material;
    counts.stateChanges++;
    switch (name) {
    case GL_AMBIENT: std::memcpy(m.ambient, values, sizeof m.ambient); break;
    case GL_DIFFUSE: std::memcpy(m.diffuse, values, sizeof m.diffuse); break;
    case GL_AMBIENT_AND_DIFFUSE:
        std::memcpy(m.ambient, values, sizeof m.ambient);
        std::memcpy(m.diffuse, values, sizeof m.diffuse);
        break;
    case GL_SPECULAR: std::memcpy(m.specular, values, sizeof m.specular); break;
    case GL_EMISSION: std::memcpy(m.emission, values, sizeof m.emission); break;
    case GL_SHININESS: m.shininess = values[0]; break;
    default: lastError = GL_INVALID_ENUM; break;
    }
}

void gl1Materialf(GLenum face, GLenum name, GLfloat value) { gl1Materialfv(face, name, &value); }

// Only records the mode; nothing is copied into the material until the next colour is set or
// colour material is enabled.
void gl1ColorMaterial(GLenum, GLenum mode) { state.colorMaterialMode = mode; }

void gl1BlendFunc(GLenum source, GLenum destination)
{
    // Each setter of WebGL's own state draws what waits first, since those draws were made under
    // the old value.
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

// Not flushed, because the width is part of each line draw's DrawState; a width of 0 or less
// becomes 1.
void gl1LineWidth(GLfloat width) { state.lineWidth = width > 0 ? width : 1; }

void gl1LineStipple(GLint factor, GLushort pattern)
{
    // The factor is clamped to 1..256, as in GL: 0 becomes 1, and 300 becomes 256.
    state.stippleFactor = factor < 1 ? 1 : factor > 256 ? 256 : factor;
    state.stipplePattern = pattern;
}

// Only the generation mode is set. The eye planes are never changed from State's, so eye-linear
// generation gives s = x and t = y in eye coordinates.
void gl1TexGeni(GLenum coord, GLenum name, GLint param)
{
    if (name != GL_TEXTURE_GEN_MODE)
        return;
    if (coord == GL_S) state.genModeS = GLenum(param);
    if (coord == GL_T) state.genModeT = GLenum(param);
}

void gl1GenTextures(GLsizei n, GLuint* names)
{
    for (GLsizei i = 0; i < n; ++i) {
        // Skips names already in use, including those made by binding an unknown name, so each
        // generated name is new.
        while (textures.count(nextTextureName))
            ++nextTextureName;
        names[i] = nextTextureName;
        // Reserves the name without a WebGL texture; boundObject makes the texture on first bind.
        textures[nextTextureName]; // reserved
        ++nextTextureName;
    }
}

void gl1DeleteTextures(GLsizei n, const GLuint* names)
{
    flushDraws();
    for (GLsizei i = 0; i < n; ++i) {
        const auto found = textures.find(names[i]);
        // Name 0 is never deleted.
        if (found == textures.end() || names[i] == 0)
            continue;
        glDeleteTextures(1, &found->second.webgl);
        textures.erase(found);
        // Deleting the bound texture binds 0 in its place, as GL does.
        if (state.boundTexture == names[i])
            gl1BindTexture(GL_TEXTURE_2D, 0);
    }
}

void gl1BindTexture(GLenum, GLuint name)
{
    // Flushed first, since waiting triangles sample whatever texture is bound when they are
    // finally drawn.
    flushDraws();
    state.boundTexture = name; // any name: an unknown one becomes a new, empty object
    glBindTexture(GL_TEXTURE_2D, boundObject().webgl);
}

void gl1TexParameteri(GLenum, GLenum name, GLint param)
{
    flushDraws();
    TextureObject& t = boundObject();
    // WebGL's glTexParameteri applies to the bound texture, so the object is bound first.
    glBindTexture(GL_TEXTURE_2D, t.webgl);
    switch (name) {
    case GL_TEXTURE_MIN_FILTER:
        // Remembered for textureComplete.
        t.minFilter = param;
        glTexParameteri(GL_TEXTURE_2D, name, param);
        break;
    case GL_TEXTURE_MAG_FILTER: glTexParameteri(GL_TEXTURE_2D, name, param); break;
    case GL_TEXTURE_WRAP_S:
    case GL_TEXTURE_WRAP_T: glTexParameteri(GL_TEXTURE_2D, name, GLint(webglWrap(param))); break;
    default: break;
    }
}

void gl1TexImage2D(GLenum, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLint, GLenum format,
                   GLenum type, const GLvoid* pixels)
{
    flushDraws();
    TextureObject& t = boundObject();
    glBindTexture(GL_TEXTURE_2D, t.webgl);
    // GL_RGBA, or the component count 4, gives RGBA8; every other format is stored as RGB8.
    const GLint webglFormat = internalFormat == GL_RGBA || internalFormat == 4 ? GL_RGBA8 : GL_RGB8;
    glTexImage2D(GL_TEXTURE_2D, level, webglFormat, width, height, 0, format, type, pixels);
    // Only level 0 decides completeness, and an image of zero width or height leaves the object
    // without one.
    if (level == 0)
        t.hasImage = width > 0 && height > 0;
    // WebGL's default minifying filter wants mipmaps; GL's object keeps its own until set.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    t.minFilter == GL_NEAREST || t.minFilter == GL_LINEAR ? t.minFilter : GL_LINEAR);
    counts.bufferUploads++;
}

namespace {
// The client's pixel store: how glTexImage2D reads the caller's rows and glReadPixels writes them.
struct PixelStore {
    GLint unpackAlignment = 4;
    // The pack values are applied by gl1ReadPixels itself and never reach WebGL; only the unpack
    // alignment is passed on to WebGL as well.
    GLint packAlignment = 4, packRowLength = 0, packSkipRows = 0, packSkipPixels = 0;
};
PixelStore pixelStore;
std::vector<PixelStore> clientAttribStack;
} // namespace

void gl1PixelStorei(GLenum name, GLint param)
{
    switch (name) {
    case GL_UNPACK_ALIGNMENT:
        pixelStore.unpackAlignment = param;
        glPixelStorei(name, param);
        return;
    case GL_PACK_ALIGNMENT: pixelStore.packAlignment = param; return;
    case GL_PACK_ROW_LENGTH: pixelStore.packRowLength = param; return;
    case GL_PACK_SKIP_ROWS: pixelStore.packSkipRows = param; return;
    case GL_PACK_SKIP_PIXELS: pixelStore.packSkipPixels = param; return;
    default: lastError = GL_INVALID_ENUM;
    }
}

// The mask is ignored, and the whole pixel store is saved.
void gl1PushClientAttrib(GLbitfield)
{
    clientAttribStack.push_back(pixelStore);
}

void gl1PopClientAttrib()
{
    if (clientAttribStack.empty()) {
        lastError = GL_INVALID_OPERATION;
        return;
    }
    pixelStore = clientAttribStack.back();
    clientAttribStack.pop_back();
    // WebGL's unpack alignment is set back to match; the pack values live only here.
    glPixelStorei(GL_UNPACK_ALIGNMENT, pixelStore.unpackAlignment);
}

// Reads RGBA bytes from WebGL and copies the channels asked for into the caller's layout, rows
// running from the bottom of the frame up.
void gl1ReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, GLvoid* pixels)
{
    flushDraws();
    if ((format != GL_RGB && format != GL_RGBA) || type != GL_UNSIGNED_BYTE) {
        lastError = GL_INVALID_ENUM;
        return;
    }
    if (width < 0 || height < 0) {
        lastError = GL_INVALID_VALUE;
        return;
    }
    // WebGL reads RGBA bytes, tightly packed; the caller's rows are laid out as its pack state says.
    std::vector<std::uint8_t> rgba(std::size_t(width) * std::size_t(height) * 4);
    // Tightly packed RGBA rows are always a multiple of 4 bytes, so this alignment adds no
    // padding.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    const std::size_t channels = format == GL_RGB ? 3 : 4;
    // A pack row length of 0 means rows as wide as the area read.
    const std::size_t rowPixels = pixelStore.packRowLength > 0 ? std::size_t(pixelStore.packRowLength) : std::size_t(width);
    const std::size_t alignment = std::size_t(pixelStore.packAlignment);
    // Each of the caller's rows is padded to the alignment: 3 RGB pixels make 9 bytes, which
    // alignment 4 rounds up to 12.
    const std::size_t stride = (rowPixels * channels + alignment - 1) / alignment * alignment;
    // Skipped rows move the first byte written in whole padded rows, and skipped pixels in whole
    // pixels.
    auto* out = static_cast<std::uint8_t*>(pixels) + std::size_t(pixelStore.packSkipRows) * stride +
                std::size_t(pixelStore.packSkipPixels) * channels;
    for (GLsizei row = 0; row < height; ++row)
        for (GLsizei column = 0; column < width; ++column)
            std::memcpy(out + std::size_t(row) * stride + std::size_t(column) * channels,
                        &rgba[(std::size_t(row) * std::size_t(width) + std::size_t(column)) * 4], channels);
}

// Names come as a consecutive block, each made an empty list at once. A range of 3 with
// nextListName at 1 gives 1, 2 and 3, and the next call starts at 4.
GLuint gl1GenLists(GLsizei range)
{
    if (range <= 0)
        return 0;
    const GLuint first = nextListName;
    nextListName += GLuint(range);
    for (GLuint i = first; i < nextListName; ++i)
        lists[i];
    return first;
}

void gl1NewList(GLuint list, GLenum)
{
    // GL_COMPILE only: nothing is drawn while recording, and the current values the list sets
    // are those it leaves when called; the state outside the list is untouched.
    if (list == 0 || compilingList != 0)
        return;
    // Name 0, or a new list while one is being recorded, is ignored. Recording draws nothing, but
    // what waits may be instances of this very list, so they are drawn before it is replaced.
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
    // Each triangle batch is uploaded once into a static buffer and its vertices freed; line
    // batches keep theirs, as they are expanded at each call.
    for (ListBatch& batch : l.batches) {
        if (batch.lines)
            continue;
        glGenBuffers(1, &batch.buffer);
        glBindBuffer(GL_ARRAY_BUFFER, batch.buffer);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(batch.triangles.size() * sizeof(Vertex)), batch.triangles.data(),
                     GL_STATIC_DRAW);
        batch.count = int(batch.triangles.size());
        batch.triangles = {};
    }
    l.setsNormal = listSetNormal;
    l.setsColor = listSetColor;
    l.setsTexCoord = listSetTexCoord;
    // Stores what the list leaves as current values, then restores the current values outside it,
    // so recording does not change them.
    std::memcpy(l.normal, state.normal, sizeof l.normal);
    std::memcpy(l.color, state.color, sizeof l.color);
    std::memcpy(l.texCoord, state.texCoord, sizeof l.texCoord);
    std::memcpy(state.normal, stateBeforeList.normal, sizeof state.normal);
    std::memcpy(state.color, stateBeforeList.color, sizeof state.color);
    std::memcpy(state.texCoord, stateBeforeList.texCoord, sizeof state.texCoord);
    compilingList = 0;
}

void gl1CallList(GLuint list)
{
    const auto found = lists.find(list);
    // An unknown list, or any call while recording, does nothing, so lists do not nest.
    if (found == lists.end() || compilingList != 0)
        return;
    const DisplayList& l = found->second;
    bool hasLines = false, takesNormal = false, takesColor = false, takesTexCoord = false;
    for (const ListBatch& batch : l.batches) {
        hasLines = hasLines || batch.lines;
        takesNormal = takesNormal || !batch.ownNormal;
        takesColor = takesColor || !batch.ownColor;
        takesTexCoord = takesTexCoord || !batch.ownTexCoord;
    }
    // A list with lines is drawn batch by batch, at once: lines cannot be instanced, because their
    // stipple depends on where they land.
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
        // A difference in the list, the state, or any current value the list takes starts a new
        // group of instances; a list that owns all its values ignores the current ones.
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
        const Matrix& mv = modelview.back();
        // Per instance, the modelview as floats and then its normal matrix: 25 floats.
        for (double value : mv)
            w.instances.push_back(float(value));
        const std::array<float, 9> nm = normalMatrix(mv);
        w.instances.insert(w.instances.end(), nm.begin(), nm.end());
    }
    // After the draw, the current values the list sets become current; colour goes through
    // setColor so that colour material follows it.
    if (l.setsNormal) std::memcpy(state.normal, l.normal, sizeof state.normal);
    if (l.setsColor) setColor(l.color[0], l.color[1], l.color[2], l.color[3]);
    if (l.setsTexCoord) std::memcpy(state.texCoord, l.texCoord, sizeof state.texCoord);
}

void gl1DeleteLists(GLuint list, GLsizei range)
{
    // Flushed first, because waiting instances may belong to a list that is about to lose its
    // buffers.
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

void gl1PushAttrib(GLbitfield)
{
    // Every group the show asks for is GL_ALL_ATTRIB_BITS: all of it is saved.
    attribStack.push_back(state);
}

void gl1PopAttrib()
{
    // What waits is drawn under the state it was made in, before that state is replaced.
    flushDraws();
    if (attribStack.empty()) {
        lastError = GL_INVALID_OPERATION;
        return;
    }
    const GLenum mode = state.matrixMode;
    // The whole State comes back: enables, lights, material, current values and raster position.
    // The matrix stacks are not part of it.
    state = attribStack.back();
    state.matrixMode = mode == state.matrixMode ? mode : state.matrixMode;
    attribStack.pop_back();
    applyServerState();
}

void gl1RasterPos2i(GLint x, GLint y)
{
    const float p[4] = {float(x), float(y), 0, 1};
    // The raster colour is the current colour at this call; a position behind the eye marks the
    // raster invalid.
    state.rasterValid = windowOf(p, state.rasterWindow);
    std::memcpy(state.rasterColor, state.color, sizeof state.color);
}

bool compatRasterPosition(double window[2], float color[4])
{
    window[0] = state.rasterWindow[0];
    window[1] = state.rasterWindow[1];
    std::memcpy(color, state.rasterColor, sizeof state.rasterColor);
    // False when the last raster position lay behind the eye.
    return state.rasterValid;
}

void compatMoveRaster(double dx)
{
    // Only x moves.
    state.rasterWindow[0] += dx;
}

// Draws rectangles given as x0, y0, x1, y1 in window pixels. The projection becomes an
// orthographic box matching the viewport, with an identity modelview, so window coordinates pass
// through unchanged: with viewport (0, 0, 800, 600), x = 10 lands at window x = 10. Lighting,
// texturing, generation and stipple are off meanwhile, and everything is put back afterwards.
void compatDrawWindowRects(const std::vector<float>& rects, const float color[4])
{
    if (rects.empty())
        return;
    // Window coordinates through the current viewport, untouched by lighting, texturing or the
    // matrices: what a bitmap's fragments are.
    const State saved = state;
    const std::vector<Matrix> savedModelview = modelview, savedProjection = projection;
    state.lighting = state.texture2d = state.genS = state.genT = state.lineStipple = false;
    modelview = {identity};
    projection = {identity};
    state.matrixMode = GL_PROJECTION;
    gl1Ortho(state.viewport[0], state.viewport[0] + state.viewport[2], state.viewport[1],
             state.viewport[1] + state.viewport[3], -1, 1);
    std::vector<Vertex> corners;
    // Trailing floats that make no whole rectangle are ignored.
    for (std::size_t i = 0; i + 3 < rects.size(); i += 4) {
        const float x0 = rects[i], y0 = rects[i + 1], x1 = rects[i + 2], y1 = rects[i + 3];
        const float xy[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        for (const auto& c : xy) {
            Vertex v{};
            v.position[0] = c[0];
            v.position[1] = c[1];
            v.position[3] = 1;
            v.normal[2] = 1;
            std::memcpy(v.color, color, sizeof v.color);
            v.texCoord[3] = 1;
            corners.push_back(v);
        }
    }
    // The quads wait as triangles carrying this moment's DrawState and modelview, so restoring the
    // state afterwards does not change how they are drawn.
    drawNow(GL_QUADS, corners);
    state = saved;
    modelview = savedModelview;
    projection = savedProjection;
}
