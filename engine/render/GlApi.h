/*
 * Declares the table through which the renderer reaches OpenGL. One macro list produces both the
 * table's members here and the lookups in load, so a function cannot be declared without also
 * being loaded. With a context current, load runs first, because the pointers start out null and
 * contextVersion itself calls through them. The version constants are picked at compile time for
 * the browser or the desktop, and FrameRenderer::create compares the context against them before
 * it builds anything that draws.
 */
#pragma once

// The OpenGL functions the renderer uses, loaded at run time through the context's own
// loader (no loader library): OpenGL 3.3 core on the desktop, OpenGL ES 3.0 (WebGL2) in the
// browser, which offers every one of them. Private to engine/render.

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <GL/glcorearb.h>
#endif

#include <string>

namespace engine::gl {

// Each entry pairs a pointer type from the GL header with the function's name minus its "gl"
// prefix, and X is a two-argument macro supplied by the user of the list. A new function needs one
// line here and nothing else. The type has to match the function, since load casts an untyped
// pointer and cannot notice a mismatch. Every line except the last must end in a backslash, and a
// double-slash comment inside the list would swallow the entries after it. The order is also the
// lookup order, which decides the missing function an error names.
#define RAGTAP_GL_FUNCTIONS(X)                                                                    \
    X(PFNGLGETSTRINGPROC, GetString)                                                              \
    X(PFNGLGETINTEGERVPROC, GetIntegerv)                                                          \
    X(PFNGLGETERRORPROC, GetError)                                                                \
    X(PFNGLVIEWPORTPROC, Viewport)                                                                \
    X(PFNGLSCISSORPROC, Scissor)                                                                  \
    X(PFNGLENABLEPROC, Enable)                                                                    \
    X(PFNGLDISABLEPROC, Disable)                                                                  \
    X(PFNGLBLENDFUNCSEPARATEPROC, BlendFuncSeparate)                                              \
    X(PFNGLDEPTHFUNCPROC, DepthFunc)                                                              \
    X(PFNGLDEPTHMASKPROC, DepthMask)                                                              \
    X(PFNGLPOLYGONOFFSETPROC, PolygonOffset)                                                      \
    X(PFNGLDRAWBUFFERSPROC, DrawBuffers)                                                          \
    X(PFNGLREADBUFFERPROC, ReadBuffer)                                                            \
    X(PFNGLCLEARCOLORPROC, ClearColor)                                                            \
    X(PFNGLCLEARPROC, Clear)                                                                      \
    X(PFNGLFINISHPROC, Finish)                                                                    \
    X(PFNGLPIXELSTOREIPROC, PixelStorei)                                                          \
    X(PFNGLREADPIXELSPROC, ReadPixels)                                                            \
    X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers)                                                  \
    X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer)                                                  \
    X(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D)                                        \
    X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, FramebufferRenderbuffer)                                  \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus)                                    \
    X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers)                                            \
    X(PFNGLBLITFRAMEBUFFERPROC, BlitFramebuffer)                                                  \
    X(PFNGLGENRENDERBUFFERSPROC, GenRenderbuffers)                                                \
    X(PFNGLBINDRENDERBUFFERPROC, BindRenderbuffer)                                                \
    X(PFNGLRENDERBUFFERSTORAGEPROC, RenderbufferStorage)                                          \
    X(PFNGLDELETERENDERBUFFERSPROC, DeleteRenderbuffers)                                          \
    X(PFNGLGENTEXTURESPROC, GenTextures)                                                          \
    X(PFNGLBINDTEXTUREPROC, BindTexture)                                                          \
    X(PFNGLTEXIMAGE2DPROC, TexImage2D)                                                            \
    X(PFNGLTEXPARAMETERIPROC, TexParameteri)                                                      \
    X(PFNGLDELETETEXTURESPROC, DeleteTextures)                                                    \
    X(PFNGLACTIVETEXTUREPROC, ActiveTexture)                                                      \
    X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)                                                  \
    X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)                                                  \
    X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays)                                            \
    X(PFNGLGENBUFFERSPROC, GenBuffers)                                                            \
    X(PFNGLBINDBUFFERPROC, BindBuffer)                                                            \
    X(PFNGLBUFFERDATAPROC, BufferData)                                                            \
    X(PFNGLBUFFERSUBDATAPROC, BufferSubData)                                                      \
    X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                                                      \
    X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)                                          \
    X(PFNGLVERTEXATTRIB3FPROC, VertexAttrib3f)                                                    \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)                                  \
    X(PFNGLDISABLEVERTEXATTRIBARRAYPROC, DisableVertexAttribArray)                                \
    X(PFNGLVERTEXATTRIBDIVISORPROC, VertexAttribDivisor)                                          \
    X(PFNGLDRAWELEMENTSINSTANCEDPROC, DrawElementsInstanced)                                      \
    X(PFNGLDRAWELEMENTSPROC, DrawElements)                                                        \
    X(PFNGLDRAWARRAYSPROC, DrawArrays)                                                            \
    X(PFNGLCREATESHADERPROC, CreateShader)                                                        \
    X(PFNGLSHADERSOURCEPROC, ShaderSource)                                                        \
    X(PFNGLCOMPILESHADERPROC, CompileShader)                                                      \
    X(PFNGLGETSHADERIVPROC, GetShaderiv)                                                          \
    X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)                                                \
    X(PFNGLDELETESHADERPROC, DeleteShader)                                                        \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram)                                                      \
    X(PFNGLATTACHSHADERPROC, AttachShader)                                                        \
    X(PFNGLBINDATTRIBLOCATIONPROC, BindAttribLocation)                                            \
    X(PFNGLLINKPROGRAMPROC, LinkProgram)                                                          \
    X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                                                        \
    X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)                                              \
    X(PFNGLUSEPROGRAMPROC, UseProgram)                                                            \
    X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                                                      \
    X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)                                            \
    X(PFNGLUNIFORM1IPROC, Uniform1i)                                                              \
    X(PFNGLUNIFORM1FPROC, Uniform1f)                                                              \
    X(PFNGLUNIFORM2FPROC, Uniform2f)                                                              \
    X(PFNGLUNIFORM3FPROC, Uniform3f)                                                              \
    X(PFNGLUNIFORM4FPROC, Uniform4f)                                                              \
    X(PFNGLUNIFORMMATRIX3FVPROC, UniformMatrix3fv)                                                \
    X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv)

// Members carry the GL names without the prefix, so api.Viewport(0, 0, w, h) reads like the plain
// glViewport call. Calls go straight through the pointers with no check of their own, which is why
// load refuses a context lacking even one entry, however rarely that function is used.
struct Api {
// Turns X(PFNGLVIEWPORTPROC, Viewport) into "PFNGLVIEWPORTPROC Viewport = nullptr;". The semicolon
// belongs in the macro because the list puts nothing between its entries.
#define RAGTAP_GL_DECLARE(type, name) type name = nullptr;
    // Expands the whole list into members. The helper macro is undefined straight afterwards so
    // that it does not leak into the files including this header.
    RAGTAP_GL_FUNCTIONS(RAGTAP_GL_DECLARE)
#undef RAGTAP_GL_DECLARE
};

// The functions of the current context. All contexts of one process come from the same
// driver here, so one table serves them all.
extern Api api;

using ProcLoader = void* (*)(const char* name);

// Loads every function; false with `error` naming the first one missing.
bool load(ProcLoader loader, std::string& error);

// The context's version as major * 10 + minor (33 for 3.3), from GL_MAJOR/MINOR_VERSION.
int contextVersion();

#ifdef __EMSCRIPTEN__
// Same encoding as contextVersion: a context reporting 3.0 gives 3 * 10 + 0 = 30 and passes, while
// one that answers neither query gives 0 and is turned away.
inline constexpr int kNeededVersion = 30;
// Opens the message create returns for a context that is too old, ahead of " or newer is needed".
inline constexpr const char* kNeededName = "WebGL2 (OpenGL ES 3.0)";
#else
// A 3.2 context gives 32 and is refused; 4.5 gives 45 and passes. Comparing plain integers this
// way keeps versions in order as long as the minor number is a single digit.
inline constexpr int kNeededVersion = 33;
// The readable form of the number above; only the number is compared, so the two have to be
// changed together or the error would name the wrong requirement.
inline constexpr const char* kNeededName = "OpenGL 3.3";
#endif

} // namespace engine::gl
