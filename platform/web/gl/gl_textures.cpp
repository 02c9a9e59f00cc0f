// Texture objects on WebGL's, the client's pixel store, and reading the frame back.
#include "platform/web/gl/gl_layer.h"

namespace compat {

namespace {

// Maps each GL 1 texture name to its object. Binding a name that was never generated still adds an
// entry through boundObject, so the map holds every name bound or generated and not yet deleted.
std::map<GLuint, TextureObject> textures;
// The next name gl1GenTextures tries. Names already in the map are skipped, so a name first met
// through a bind is not handed out again.
GLuint nextTextureName = 1;

GLenum webglWrap(GLint wrap)
{
    // WebGL has no GL_CLAMP, so it becomes GL_CLAMP_TO_EDGE; every other wrap mode passes through
    // unchanged.
    return wrap == GL_CLAMP ? GL_CLAMP_TO_EDGE : GLenum(wrap);
}

// The client's pixel store: how glTexImage2D reads the caller's rows and glReadPixels writes them.
struct PixelStore {
    GLint unpackAlignment = 4;
    // These defaults match GL's initial pixel store. A row length of 0 means rows as wide as the
    // rectangle read.
    GLint packAlignment = 4, packRowLength = 0, packSkipRows = 0, packSkipPixels = 0;
};
PixelStore pixelStore;
// Pushes save the whole store, whatever bits are asked for.
std::vector<PixelStore> clientAttribStack;

} // namespace

bool textureComplete()
{
    // The texture is complete only with texturing on, a bound object whose level 0 has an image,
    // and a minifying filter that needs no mipmaps.
    if (!state.texture2d)
        return false;
    const auto found = textures.find(state.boundTexture);
    if (found == textures.end() || !found->second.hasImage)
        return false;
    const GLint f = found->second.minFilter;
    return f == GL_NEAREST || f == GL_LINEAR; // no mipmaps are ever given
}

TextureObject& boundObject()
{
    // operator[] makes a default object for an unknown name. Its WebGL texture is made here, on
    // first use, including for names that gl1GenTextures only reserved.
    TextureObject& t = textures[state.boundTexture];
    if (t.webgl == 0)
        glGenTextures(1, &t.webgl);
    return t;
}

} // namespace compat

using namespace compat;

void gl1GenTextures(GLsizei n, GLuint* names)
{
    for (GLsizei i = 0; i < n; ++i) {
        while (textures.count(nextTextureName))
            ++nextTextureName;
        names[i] = nextTextureName;
        // The empty entry reserves the name; it gets its WebGL texture when first bound.
        textures[nextTextureName]; // reserved
        ++nextTextureName;
    }
}

void gl1DeleteTextures(GLsizei n, const GLuint* names)
{
    // Flushing first draws what is queued before a texture it may sample goes away.
    flushDraws();
    for (GLsizei i = 0; i < n; ++i) {
        const auto found = textures.find(names[i]);
        // Unknown names and name 0 are ignored without an error.
        if (found == textures.end() || names[i] == 0)
            continue;
        glDeleteTextures(1, &found->second.webgl);
        textures.erase(found);
        if (state.boundTexture == names[i])
            gl1BindTexture(GL_TEXTURE_2D, 0);
    }
}

void gl1BindTexture(GLenum, GLuint name)
{
    flushDraws();
    state.boundTexture = name; // any name: an unknown one becomes a new, empty object
    glBindTexture(GL_TEXTURE_2D, boundObject().webgl);
}

void gl1TexParameteri(GLenum, GLenum name, GLint param)
{
    flushDraws();
    TextureObject& t = boundObject();
    // Binding here makes the calls below act on this object, whichever WebGL texture was bound
    // last.
    glBindTexture(GL_TEXTURE_2D, t.webgl);
    switch (name) {
    case GL_TEXTURE_MIN_FILTER:
        // Only the minifying filter is kept, because textureComplete and gl1TexImage2D read it.
        // Parameters not listed are dropped.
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
    // GL_RGBA or 4 components gives GL_RGBA8; any other value, 3 included, gives GL_RGB8.
    const GLint webglFormat = internalFormat == GL_RGBA || internalFormat == 4 ? GL_RGBA8 : GL_RGB8;
    glTexImage2D(GL_TEXTURE_2D, level, webglFormat, width, height, 0, format, type, pixels);
    // Only level 0 decides hasImage; a zero width or height clears it.
    if (level == 0)
        t.hasImage = width > 0 && height > 0;
    // WebGL's default minifying filter wants mipmaps; GL's object keeps its own until set.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    t.minFilter == GL_NEAREST || t.minFilter == GL_LINEAR ? t.minFilter : GL_LINEAR);
    counts.bufferUploads++;
}

void gl1PixelStorei(GLenum name, GLint param)
{
    switch (name) {
    case GL_UNPACK_ALIGNMENT:
        pixelStore.unpackAlignment = param;
        // Unpack alignment goes straight to WebGL, which reads the caller's rows. Pack values stay
        // here, because gl1ReadPixels lays out the caller's rows itself.
        glPixelStorei(name, param);
        return;
    case GL_PACK_ALIGNMENT: pixelStore.packAlignment = param; return;
    case GL_PACK_ROW_LENGTH: pixelStore.packRowLength = param; return;
    case GL_PACK_SKIP_ROWS: pixelStore.packSkipRows = param; return;
    case GL_PACK_SKIP_PIXELS: pixelStore.packSkipPixels = param; return;
    default: lastError = GL_INVALID_ENUM;
    }
}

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
    // Only the unpack alignment lives in WebGL, so only it is sent again.
    glPixelStorei(GL_UNPACK_ALIGNMENT, pixelStore.unpackAlignment);
}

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
    // RGBA rows are 4 × width bytes, so alignment 4 keeps them tightly packed, matching the
    // buffer's size.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    const std::size_t channels = format == GL_RGB ? 3 : 4;
    const std::size_t rowPixels = pixelStore.packRowLength > 0 ? std::size_t(pixelStore.packRowLength) : std::size_t(width);
    const std::size_t alignment = std::size_t(pixelStore.packAlignment);
    // Example: RGB, width 3, row length 0, alignment 4 gives 9 bytes rounded up to a stride of 12;
    // alignment 8 gives 16.
    const std::size_t stride = (rowPixels * channels + alignment - 1) / alignment * alignment;
    auto* out = static_cast<std::uint8_t*>(pixels) + std::size_t(pixelStore.packSkipRows) * stride +
                std::size_t(pixelStore.packSkipPixels) * channels;
    // Each pixel copies the first `channels` bytes of its RGBA value, so RGB drops alpha.
    for (GLsizei row = 0; row < height; ++row)
        for (GLsizei column = 0; column < width; ++column)
            std::memcpy(out + std::size_t(row) * stride + std::size_t(column) * channels,
                        &rgba[(std::size_t(row) * std::size_t(width) + std::size_t(column)) * 4], channels);
}
