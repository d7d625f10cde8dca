/*
 * Turns a vertex and a fragment source into one linked GL program and remembers where its uniforms
 * are. Build has to succeed before a uniform is looked up, because the stored locations belong to
 * the linked program. Set writes to whichever program is current, so Use comes before it.
 */
#include "platform/desktop/GlShader.h"

#include "platform/desktop/GlMath.h"
#include "platform/desktop/ShaderLibrary.h"

namespace hw {

namespace {
// Returns 0 on failure with the shader object already deleted, so Build only cleans up a stage
// that did compile.
GLuint Compile(GLenum kind, const ShaderFile& file, const std::string& defines, std::string& error) {
    const std::string text = ShaderLibrary::Source(file, defines);
    const char* source = text.c_str();
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = ShaderLibrary::DescribeError(file.path, log);
        glDeleteShader(s);
        return 0;
    }
    return s;
}
}  // namespace

GlShader::~GlShader() {
    if (program) glDeleteProgram(program);
}

bool GlShader::Build(const ShaderFile& vertex, const ShaderFile& fragment, const std::string& defines,
                     std::string& error) {
    GLuint vs = Compile(GL_VERTEX_SHADER, vertex, defines, error);
    if (!vs) return false;
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment, defines, error);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Still attached, the shaders are only marked for deletion here; GL frees them along with the
    // program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        error = vertex.path + " with " + fragment.path + ": they do not link: " + log;
        glDeleteProgram(program);
        // Back to 0 so that the destructor does not delete the same name again.
        program = 0;
        return false;
    }
    return true;
}

GLint GlShader::Uniform(const char* name) {
    auto it = locations.find(name);
    if (it != locations.end()) return it->second;
    GLint loc = glGetUniformLocation(program, name);
    // A name the program lacks is kept as -1, which glUniform calls silently ignore, so it too is
    // looked up once.
    locations.emplace(name, loc);
    return loc;
}

void GlShader::Set(const char* name, const Mat4& m) { glUniformMatrix4fv(Uniform(name), 1, GL_FALSE, m.m); }

}  // namespace hw
