// The layer's shader pair, which carries out GL 1.x's vertex pipeline (transform, per-vertex
// lighting, texture coordinate generation) and its fragment steps (texture modulation, line
// stipple), and the vertex arrays it reads. Its source is made into one program for each
// combination of switches in use (lighting and which lights, texturing, texture generation,
// stipple...), each switch a constant and the lighting unrolled to the lights enabled, so that a
// draw's shaders are only as long as its state; made when first needed and kept. The general
// program, which tests every switch as it runs, is the one drawing with "?shaders=general".
#include "platform/web/gl/gl_layer.h"

#include <emscripten.h>

#include <string>

namespace compat {

GLuint streamBuffer = 0, instanceBuffer = 0, indexBuffer = 0;
Uniforms u;

namespace {

GLuint vertexArrayObject = 0;

const char* vertexShaderSource = R"(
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

// Light i's part of a vertex's colour.
vec3 lit(int i, vec3 n, vec4 eye, vec4 ambient, vec4 diffuse, bool positional, bool spotlight)
{
    vec4 p = uLightPosition[i];
    vec3 vp;
    float attenuation = 1.0;
    if (positional) {
        vp = p.xyz / p.w - eye.xyz / eye.w;
        float d = length(vp);
        attenuation = 1.0 / (uLightAttenuation[i].x + uLightAttenuation[i].y * d +
                             uLightAttenuation[i].z * d * d);
        vp = normalize(vp);
    } else {
        vp = normalize(p.xyz);
    }
    float spot = 1.0;
    if (spotlight) {
        float cosAngle = dot(-vp, normalize(uLightSpotDirection[i]));
        spot = cosAngle >= cos(radians(uLightSpot[i].y)) ? pow(max(cosAngle, 0.0), uLightSpot[i].x) : 0.0;
    }
    float nDotVp = max(dot(n, vp), 0.0);
    vec3 h = normalize(vp + vec3(0.0, 0.0, 1.0));
    float nDotH = max(dot(n, h), 0.0);
    float f = nDotVp != 0.0 ? 1.0 : 0.0;
    float highlight = uMaterialShininess == 0.0 ? 1.0 : pow(nDotH, uMaterialShininess);
    return attenuation * spot *
           (ambient.rgb * uLightAmbient[i].rgb + nDotVp * diffuse.rgb * uLightDiffuse[i].rgb +
            f * highlight * uMaterialSpecular.rgb * uLightSpecular[i].rgb);
}

void main()
{
    mat4 modelview = INSTANCED ? mat4(aModelview0, aModelview1, aModelview2, aModelview3) : uModelview;
    mat3 normalMatrix = INSTANCED ? mat3(aNormalMatrix0, aNormalMatrix1, aNormalMatrix2) : uNormalMatrix;
    vec4 eye = modelview * aPosition;
    vec3 n = normalMatrix * aNormal;
    if (NORMALIZE)
        n = normalize(n);

    if (LIGHTING) {
        vec4 ambient = COLOR_MATERIAL ? aColor : uMaterialAmbient;
        vec4 diffuse = COLOR_MATERIAL ? aColor : uMaterialDiffuse;
        vec3 c = uMaterialEmission.rgb + ambient.rgb * uSceneAmbient.rgb;
        LIGHTS
        vColor = clamp(vec4(c, diffuse.a), 0.0, 1.0);
    } else {
        vColor = clamp(aColor, 0.0, 1.0);
    }

    vec4 t = aTexCoord;
    if (GEN_S != 0 || GEN_T != 0) {
        vec3 u = normalize(eye.xyz);
        vec3 r = u - 2.0 * n * dot(n, u);
        float m = 2.0 * sqrt(r.x * r.x + r.y * r.y + (r.z + 1.0) * (r.z + 1.0));
        if (GEN_S == 1) t.s = dot(uEyePlaneS, eye);
        else if (GEN_S == 2) t.s = r.x / m + 0.5;
        if (GEN_T == 1) t.t = dot(uEyePlaneT, eye);
        else if (GEN_T == 2) t.t = r.y / m + 0.5;
    }
    vTexCoord = t;

    vec4 clip = uProjection * eye;
    vLine = vec4(0.0, 0.0, -1.0, 0.0);
    if (LINES) {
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

const char* fragmentShaderSource = R"(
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
    if (STIPPLE && vLine.z >= 0.0) {
        float along = vLine.z == 1.0 ? abs(gl_FragCoord.y - vLine.y) : abs(gl_FragCoord.x - vLine.x);
        int bit = int(floor((vLine.w + floor(along)) / uStippleFactor)) % 16;
        if (((uStipplePattern >> bit) & 1) == 0)
            discard;
    }
    vec4 c = vColor;
    if (TEXTURING) {
        vec4 texel = texture(uTexture, vTexCoord.st / vTexCoord.q);
        c.rgb *= texel.rgb; // GL_MODULATE with an RGB texture: the alpha is the fragment's
    }
    fragColor = c;
}
)";

// What a program is made for: the switches of the state it draws with, each a bit.
enum KeyBit : std::uint64_t {
    keyInstanced = 1u << 0, keyLines = 1u << 1, keyLighting = 1u << 2, keyNormalize = 1u << 3,
    keyColorMaterial = 1u << 4, keyTexturing = 1u << 5, keyStipple = 1u << 6,
    keyGenS = 7, keyGenT = 9,       // shifts of two bits each: 0 off, 1 eye linear, 2 sphere map
    keyLightOn = 16, keyPositional = 24, keySpotlight = 32, // shifts of a bit a light
};
// The one program that tests every switch as it runs.
constexpr std::uint64_t generalKey = std::uint64_t(1) << 63;

// The definitions that make the shaders' source the general program, or one made for a key:
// every switch a constant and the lighting a line for each light enabled.
std::string definitions(std::uint64_t key, bool vertex)
{
    std::string s = "#version 300 es\n";
    const auto define = [&s](const char* name, const std::string& value) {
        s += std::string("#define ") + name + " " + value + "\n";
    };
    if (key == generalKey) {
        define("INSTANCED", "uInstanced");
        define("LIGHTING", "uLighting");
        define("NORMALIZE", "uNormalize");
        define("COLOR_MATERIAL", "uColorMaterial");
        define("LIGHTS", "for (int i = 0; i < 8; ++i) if (uLightOn[i]) c += lit(i, n, eye, ambient, diffuse, "
                         "uLightPosition[i].w != 0.0, uLightSpot[i].y != 180.0);");
        define("GEN_S", "uGenS");
        define("GEN_T", "uGenT");
        define("LINES", "(aLine.y != 0.0)");
        define("STIPPLE", "uStipple");
        define("TEXTURING", "uTexturing");
        return s;
    }
    const auto flag = [key](std::uint64_t bit) { return std::string((key & bit) != 0 ? "true" : "false"); };
    if (vertex) {
        define("INSTANCED", flag(keyInstanced));
        define("LIGHTING", flag(keyLighting));
        define("NORMALIZE", flag(keyNormalize));
        define("COLOR_MATERIAL", flag(keyColorMaterial));
        std::string lights;
        for (int i = 0; i < 8; ++i) {
            if ((key >> (keyLightOn + i) & 1) == 0)
                continue;
            lights += "c += lit(" + std::to_string(i) + ", n, eye, ambient, diffuse, " +
                      ((key >> (keyPositional + i) & 1) != 0 ? "true" : "false") + ", " +
                      ((key >> (keySpotlight + i) & 1) != 0 ? "true" : "false") + "); ";
        }
        define("LIGHTS", lights);
        define("GEN_S", std::to_string(key >> keyGenS & 3));
        define("GEN_T", std::to_string(key >> keyGenT & 3));
        define("LINES", flag(keyLines));
    } else {
        define("STIPPLE", flag(keyStipple));
        define("TEXTURING", flag(keyTexturing));
    }
    return s;
}

GLuint compile(GLenum type, const std::string& head, const char* body)
{
    const GLuint shader = glCreateShader(type);
    const char* parts[] = {head.c_str(), body};
    glShaderSource(shader, 2, parts, nullptr);
    glCompileShader(shader);
    return shader;
}

// Each program made so far, by key, with where its uniforms are.
std::map<std::uint64_t, Uniforms> programs;
bool generalOnly = false;

// The program for `key`, made and linked now if not yet; false when WebGL refuses it.
bool makeProgram(std::uint64_t key, Uniforms& made)
{
    const GLuint program = glCreateProgram();
    const GLuint vs = compile(GL_VERTEX_SHADER, definitions(key, true), vertexShaderSource);
    const GLuint fs = compile(GL_FRAGMENT_SHADER, definitions(key, false), fragmentShaderSource);
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    const char* names[] = {"aPosition",   "aNormal",        "aColor",         "aTexCoord",     "aOther",
                           "aLine",       "aStipple",       "aModelview0",    "aModelview1",   "aModelview2",
                           "aModelview3", "aNormalMatrix0", "aNormalMatrix1", "aNormalMatrix2"};
    static_assert(sizeof names / sizeof names[0] == attributeCount, "every attribute named");
    for (GLuint i = 0; i < attributeCount; ++i)
        glBindAttribLocation(program, i, names[i]);
    glLinkProgram(program);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) {
        glDeleteProgram(program);
        return false;
    }
    glUseProgram(program);
    const auto at = [program](const char* name) { return glGetUniformLocation(program, name); };
    Uniforms v{};
    v.program = program;
    v.instanced = at("uInstanced");
    v.modelview = at("uModelview");
    v.projection = at("uProjection");
    v.normalMatrix = at("uNormalMatrix");
    v.lighting = at("uLighting");
    v.normalize = at("uNormalize");
    v.colorMaterial = at("uColorMaterial");
    v.sceneAmbient = at("uSceneAmbient");
    v.lightOn = at("uLightOn");
    v.lightAmbient = at("uLightAmbient");
    v.lightDiffuse = at("uLightDiffuse");
    v.lightSpecular = at("uLightSpecular");
    v.lightPosition = at("uLightPosition");
    v.lightSpotDirection = at("uLightSpotDirection");
    v.lightSpot = at("uLightSpot");
    v.lightAttenuation = at("uLightAttenuation");
    v.materialAmbient = at("uMaterialAmbient");
    v.materialDiffuse = at("uMaterialDiffuse");
    v.materialSpecular = at("uMaterialSpecular");
    v.materialEmission = at("uMaterialEmission");
    v.materialShininess = at("uMaterialShininess");
    v.genS = at("uGenS");
    v.genT = at("uGenT");
    v.eyePlaneS = at("uEyePlaneS");
    v.eyePlaneT = at("uEyePlaneT");
    v.viewport = at("uViewport");
    v.lineWidth = at("uLineWidth");
    v.texturing = at("uTexturing");
    v.texture = at("uTexture");
    v.stipple = at("uStipple");
    v.stipplePattern = at("uStipplePattern");
    v.stippleFactor = at("uStippleFactor");
    if (v.texture >= 0)
        glUniform1i(v.texture, 0);
    made = v;
    return true;
}

std::uint64_t keyOf(const DrawState& d, bool instanced)
{
    if (generalOnly)
        return generalKey;
    std::uint64_t key = 0;
    const auto set = [&key](bool on, std::uint64_t bit) {
        if (on)
            key |= bit;
    };
    set(instanced, keyInstanced);
    set(d.lines != 0, keyLines);
    set(d.normalize != 0, keyNormalize);
    set(d.texturing != 0, keyTexturing);
    set(d.stipple != 0, keyStipple);
    key |= std::uint64_t(d.genS & 3) << keyGenS | std::uint64_t(d.genT & 3) << keyGenT;
    if (d.lighting) {
        key |= keyLighting;
        set(d.colorMaterial != 0, keyColorMaterial);
        for (int i = 0; i < 8; ++i) {
            if (!d.lightOn[i])
                continue;
            key |= std::uint64_t(1) << (keyLightOn + i);
            if (d.position[4 * i + 3] != 0)
                key |= std::uint64_t(1) << (keyPositional + i);
            if (d.spot[2 * i + 1] != 180)
                key |= std::uint64_t(1) << (keySpotlight + i);
        }
    }
    return key;
}

} // namespace

void useProgramFor(const DrawState& d, bool instanced)
{
    const std::uint64_t key = keyOf(d, instanced);
    auto found = programs.find(key);
    if (found == programs.end()) {
        Uniforms made{};
        // A program WebGL refuses: the general one draws instead.
        if (!makeProgram(key, made))
            made = programs.at(generalKey);
        found = programs.emplace(key, made).first;
    }
    if (found->second.program != u.program) {
        glUseProgram(found->second.program);
        counts.stateUploads++;
    }
    u = found->second;
}

bool buildProgram()
{
    forgetSentUniforms();
    // ?shaders=general: every draw with the one program that tests each switch as it runs, to
    // compare with the programs made for the state in use.
    generalOnly = EM_ASM_INT({ return new URLSearchParams(location.search).get('shaders') == 'general' ? 1 : 0; }) != 0;
    programs.clear();
    Uniforms general{};
    if (!makeProgram(generalKey, general))
        return false;
    programs.emplace(generalKey, general);
    u = general;

    glGenVertexArrays(1, &vertexArrayObject);
    glBindVertexArray(vertexArrayObject);
    glGenBuffers(1, &streamBuffer);
    glGenBuffers(1, &instanceBuffer);
    glGenBuffers(1, &indexBuffer);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer); // the vertex array object's, for good
    sentIndices.clear();
    for (GLuint i = aModelview0; i < attributeCount; ++i)
        glVertexAttribDivisor(i, 1);
    return true;
}

// The vertex arrays of triangles in `buffer`: a line's own inputs stay at their defaults (0, 0, 0, 1).
void triangleAttributes(GLuint buffer)
{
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

} // namespace compat
