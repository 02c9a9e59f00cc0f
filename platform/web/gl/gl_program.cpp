// The layer's one shader pair, which carries out GL 1.x's vertex pipeline (transform, per-vertex
// lighting, texture coordinate generation) and its fragment steps (texture modulation, line
// stipple), and the vertex arrays it reads.
#include "platform/web/gl/gl_layer.h"

namespace compat {

// Both buffers stay 0 until buildProgram generates them.
GLuint streamBuffer = 0, instanceBuffer = 0;
Uniforms u;

namespace {

GLuint program = 0, vertexArrayObject = 0;

// uInstanced selects per-instance matrices from the instance buffer instead of the uniforms. Lines
// are recognised by aLine.y: triangleAttributes disables aOther, aLine and aStipple, so they read
// the constant (0,0,0,1) and aLine.y is 0, while expandLines sets it to 1. For a line corner, both
// ends go to window coordinates to find the major axis, and the corner is pushed
// aLine.x·uLineWidth/2 pixels across the minor axis. Scaling by 2/viewport and clip.w turns pixels
// into clip units: width 4 on a 600-high view moves y by ±4/600·w. A vLine.z of -1 tells the
// fragment shader there is no stipple.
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

// Stipple runs only for line fragments (vLine.z >= 0). along is the pixel distance from the
// segment's window-space start on its major axis. The bit is floor((count + floor(along)) /
// factor) mod 16. With factor 2, count 5 and along 3.5, that is floor(8/2) = 4, and the fragment
// is discarded when bit 4 of the pattern is 0. Texture coordinates are divided by q before
// sampling. Only rgb is modulated, so alpha stays the vertex colour's.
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

// Compile status is not read here; a shader that fails to compile shows up only as a failed link
// in buildProgram.
GLuint compile(GLenum type, const char* source)
{
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

} // namespace

bool buildProgram()
{
    forgetSentUniforms();
    program = glCreateProgram();
    const GLuint vs = compile(GL_VERTEX_SHADER, vertexShaderSource);
    const GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentShaderSource);
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    const char* names[] = {"aPosition",   "aNormal",        "aColor",         "aTexCoord",     "aOther",
                           "aLine",       "aStipple",       "aModelview0",    "aModelview1",   "aModelview2",
                           "aModelview3", "aNormalMatrix0", "aNormalMatrix1", "aNormalMatrix2"};
    // Location i is bound to names[i], so a new attribute must be added here in the same order as
    // the Attribute enum.
    static_assert(sizeof names / sizeof names[0] == attributeCount, "every attribute named");
    for (GLuint i = 0; i < attributeCount; ++i)
        glBindAttribLocation(program, i, names[i]);
    // Attribute locations take effect only when bound before linking.
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    // initCompatLayer returns false on this path and skips applyServerState.
    if (!linked)
        return false;
    // The program must be in use before glUniform1i below, because glUniform calls act on the
    // current program.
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
    // The sampler reads texture unit 0.
    glUniform1i(u.texture, 0);

    // The vertex array object is bound once and stays bound, so every attribute pointer, enable
    // and divisor call afterwards is recorded in it.
    glGenVertexArrays(1, &vertexArrayObject);
    glBindVertexArray(vertexArrayObject);
    glGenBuffers(1, &streamBuffer);
    glGenBuffers(1, &instanceBuffer);
    // The attributes from aModelview0 to the end advance once per instance instead of once per
    // vertex; the divisor is stored in the bound vertex array object.
    for (GLuint i = aModelview0; i < attributeCount; ++i)
        glVertexAttribDivisor(i, 1);
    return true;
}

// The vertex arrays of triangles in `buffer`: a line's own inputs stay at their defaults (0, 0, 0, 1).
void triangleAttributes(GLuint buffer)
{
    // glVertexAttribPointer records the buffer bound to GL_ARRAY_BUFFER at the time of the call,
    // so the bind must come first; offsets are byte offsets into that buffer.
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
    // With these arrays disabled, the shader reads constants, so aLine.y is 0 and triangles skip
    // the line widening and stipple.
    for (GLuint i = aOther; i < attributeCount; ++i)
        glDisableVertexAttribArray(i);
}

// The vertex arrays of line parallelograms in `buffer`.
void lineAttributes(GLuint buffer)
{
    // The stride is sizeof(GpuVertex), since expandLines emits GpuVertex corners, six per segment.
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
    // Line draws read constants for the per-instance matrices instead of the instance buffer.
    for (GLuint i = aModelview0; i < attributeCount; ++i)
        glDisableVertexAttribArray(i);
}

// Each instance record is instanceFloats floats long: modelview column i starts at 4i floats, and
// normal-matrix column i starts at 16 + 3i. This matches the column-major order of Matrix and of
// normalMatrix's nine floats.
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
