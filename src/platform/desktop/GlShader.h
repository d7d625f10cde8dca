#pragma once
#include <string>
#include <unordered_map>

#include <GL/gl.h>
#include <GL/glext.h>

namespace hw {

struct Mat4;
struct ShaderFile;

// One linked GL program with its uniform locations looked up once each.
class GlShader {
public:
    GlShader() = default;
    ~GlShader();
    GlShader(const GlShader&) = delete;
    GlShader& operator=(const GlShader&) = delete;

    // Compiles two stages after `defines` ("#define NAME VALUE" lines) and links them; false
    // with the file, line and the driver's message in `error`.
    bool Build(const ShaderFile& vertex, const ShaderFile& fragment, const std::string& defines, std::string& error);
    void Use() const { glUseProgram(program); }
    GLint Uniform(const char* name);

    void Set(const char* name, int v) { glUniform1i(Uniform(name), v); }
    void Set(const char* name, float v) { glUniform1f(Uniform(name), v); }
    void Set(const char* name, float x, float y) { glUniform2f(Uniform(name), x, y); }
    void Set(const char* name, float x, float y, float z) { glUniform3f(Uniform(name), x, y, z); }
    void Set(const char* name, float x, float y, float z, float w) { glUniform4f(Uniform(name), x, y, z, w); }
    void Set(const char* name, const Mat4& m);

private:
    GLuint program = 0;
    std::unordered_map<std::string, GLint> locations;
};

}  // namespace hw
