// Lights, materials and texture generation as GL 1.x keeps them, and the values the shaders read
// before each draw, sent only when they changed.
#include "platform/web/gl/gl_layer.h"

namespace compat {

namespace {

// The values last sent to each uniform of the program: a value already there is not sent again.
std::map<GLint, std::vector<unsigned char>> sentUniforms;

// Returns true, and remembers the bytes, only when they differ from those last sent to `location`.
// A location seen for the first time has an empty entry, so its first value always goes out.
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

// The matrix is converted to floats before comparing, so changes below float precision are not
// sent.
void uploadMatrix(GLint location, const Matrix& m)
{
    float f[16];
    for (int i = 0; i < 16; ++i)
        f[i] = float(m[i]);
    if (unsent(location, f, sizeof f))
        glUniformMatrix4fv(location, 1, GL_FALSE, f);
}

// 0 means off and 2 means sphere map. Any other mode, GL_EYE_LINEAR included, gives 1.
int genMode(bool on, GLenum mode)
{
    if (!on)
        return 0;
    return mode == GL_SPHERE_MAP ? 2 : 1;
}

} // namespace

// After this, each value is sent again at its next upload, since every location starts with an
// empty entry.
void forgetSentUniforms()
{
    sentUniforms.clear();
}

DrawState currentDrawState(bool lines)
{
    // Zero-initialised, so the light and material fields stay 0 while lighting is off. States that
    // differ only in those values then compare equal, and their draws batch together.
    DrawState d{};
    const Matrix& p = projection.back();
    for (int i = 0; i < 16; ++i)
        d.projection[i] = float(p[i]);
    d.lighting = state.lighting;
    d.normalize = state.normalize;
    // On only in GL_AMBIENT_AND_DIFFUSE mode, the one mode setColor carries into the material.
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
            // Exponent and cutoff are packed in pairs: light 3 uses entries 6 and 7.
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
    // textureComplete decides whether the texture is applied.
    d.texturing = textureComplete();
    // Stipple counts only for lines, so the triangles drawn with the stipple enabled share a state
    // with those drawn without it.
    d.stipple = lines && state.lineStipple;
    d.stipplePattern = std::int32_t(state.stipplePattern);
    d.stippleFactor = float(state.stippleFactor);
    return d;
}

void uploadState(const DrawState& d, const Matrix* modelviewMatrix)
{
    // 1 for instanced draws, which pass no matrix and read theirs per instance.
    uniformInt(u.instanced, modelviewMatrix == nullptr);
    // The normal matrix is derived from the same matrix, so the two always match. Instanced draws
    // leave both uniforms as last sent.
    if (modelviewMatrix) {
        uploadMatrix(u.modelview, *modelviewMatrix);
        const std::array<float, 9> nm = normalMatrix(*modelviewMatrix);
        uniformMatrix3(u.normalMatrix, nm.data());
    }
    // The projection is already in floats, so it is compared and sent as it is.
    if (unsent(u.projection, d.projection, sizeof d.projection))
        glUniformMatrix4fv(u.projection, 1, GL_FALSE, d.projection);
    uniformInt(u.lighting, d.lighting);
    uniformInt(u.normalize, d.normalize);
    uniformInt(u.colorMaterial, d.colorMaterial);
    uniformVectors(u.sceneAmbient, 4, 1, d.sceneAmbient);
    // While lighting is off, the light and material uniforms stay as last sent. d holds zeros for
    // them then, and those zeros are never sent.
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

} // namespace compat

using namespace compat;

void gl1Lightfv(GLenum light, GLenum name, const GLfloat* values)
{
    // Only GL_LIGHT0 to GL_LIGHT7 are accepted; others set GL_INVALID_ENUM and change nothing.
    if (light < GL_LIGHT0 || light > GL_LIGHT7) {
        lastError = GL_INVALID_ENUM;
        return;
    }
    Light& l = state.lights[light - GL_LIGHT0];
    // Counted before the name is checked, so an unknown name is counted too.
    counts.stateChanges++;
    switch (name) {
    case GL_AMBIENT: std::memcpy(l.ambient, values, sizeof l.ambient); break;
    case GL_DIFFUSE: std::memcpy(l.diffuse, values, sizeof l.diffuse); break;
    case GL_SPECULAR: std::memcpy(l.specular, values, sizeof l.specular); break;
    case GL_POSITION: {
        // Kept in eye coordinates: transformed by the modelview matrix as it is now.
        const double in[4] = {values[0], values[1], values[2], values[3]};
        double out[4];
        // The position is fixed in eye coordinates by the modelview of this moment; later matrix
        // changes do not move it. With the identity matrix, (0,0,1,0) stays (0,0,1,0).
        transform(modelview.back(), in, out);
        for (int i = 0; i < 4; ++i)
            l.position[i] = float(out[i]);
        break;
    }
    case GL_SPOT_DIRECTION: {
        const Matrix& m = modelview.back();
        // Only the upper-left 3x3 of the column-major matrix is applied: a direction takes no
        // translation. The result is not normalised.
        for (int row = 0; row < 3; ++row)
            l.spotDirection[row] = float(m[row] * values[0] + m[4 + row] * values[1] + m[8 + row] * values[2]);
        break;
    }
    // The scalar names read only values[0].
    case GL_SPOT_EXPONENT: l.spotExponent = values[0]; break;
    case GL_SPOT_CUTOFF: l.spotCutoff = values[0]; break;
    case GL_CONSTANT_ATTENUATION: l.attenuation[0] = values[0]; break;
    case GL_LINEAR_ATTENUATION: l.attenuation[1] = values[0]; break;
    case GL_QUADRATIC_ATTENUATION: l.attenuation[2] = values[0]; break;
    default: lastError = GL_INVALID_ENUM; break;
    }
}

// The scalar form goes through the vector form with the address of its one value.
void gl1Lightf(GLenum light, GLenum name, GLfloat value) { gl1Lightfv(light, name, &value); }

void gl1LightModelfv(GLenum name, const GLfloat* values)
{
    // Any other name is ignored without an error.
    if (name == 0x0B53) // GL_LIGHT_MODEL_AMBIENT
        std::memcpy(state.sceneAmbient, values, sizeof state.sceneAmbient);
}

// The face is ignored.
void gl1Materialfv(GLenum, GLenum name, const GLfloat* values)
{
    // One material for both faces: the show lights no back face differently.
    Material& m = state.material;
    counts.stateChanges++;
    switch (name) {
    case GL_AMBIENT: std::memcpy(m.ambient, values, sizeof m.ambient); break;
    case GL_DIFFUSE: std::memcpy(m.diffuse, values, sizeof m.diffuse); break;
    // Sets both from the same four values.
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

// Only the mode is stored, and the face is ignored. Of the modes, only GL_AMBIENT_AND_DIFFUSE has
// any effect, in setColor and currentDrawState.
void gl1ColorMaterial(GLenum, GLenum mode) { state.colorMaterialMode = mode; }

void gl1TexGeni(GLenum coord, GLenum name, GLint param)
{
    // Only the generation mode is handled. Other names, and coordinates other than S and T, change
    // nothing.
    if (name != GL_TEXTURE_GEN_MODE)
        return;
    if (coord == GL_S) state.genModeS = GLenum(param);
    if (coord == GL_T) state.genModeT = GLenum(param);
}
