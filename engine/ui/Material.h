#pragma once

#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "engine/media/Texture.h"
#include "engine/ui/Color.h"

namespace engine {

// How a renderer's surface looks: a shader name, a colour and a main texture. Materials
// are shared between renderers until a renderer asks for its own (Renderer::material).
class Material : public Object {
public:
    explicit Material(std::string shader = "Standard") : shader_(std::move(shader)) {}

    const std::string& shader() const { return shader_; }
    void setShader(std::string shader) { shader_ = std::move(shader); }
    const Color& color() const { return color_; }
    void setColor(const Color& color) { color_ = color; }
    const std::shared_ptr<Texture>& mainTexture() const { return mainTexture_; }
    void setMainTexture(std::shared_ptr<Texture> texture) { mainTexture_ = std::move(texture); }
    int renderQueue() const { return renderQueue_; }
    void setRenderQueue(int queue) { renderQueue_ = queue; }

private:
    std::string shader_;
    Color color_;
    std::shared_ptr<Texture> mainTexture_;
    int renderQueue_ = 2000;
};

}  // namespace engine
