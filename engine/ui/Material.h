#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Object.h"
#include "engine/media/Texture.h"
#include "engine/ui/Color.h"

namespace engine {

// How a renderer's surface looks: a shader name, a colour and textures by property name,
// the main one being "_MainTex". Materials are shared between renderers until a renderer
// asks for its own (Renderer::material).
class Material : public Object {
public:
    static constexpr std::string_view MAIN_TEXTURE = "_MainTex";

    explicit Material(std::string shader = "Standard") : shader_(std::move(shader)) {}

    const std::string& shader() const { return shader_; }
    void setShader(std::string shader) { shader_ = std::move(shader); }
    const Color& color() const { return color_; }
    void setColor(const Color& color) { color_ = color; }
    const std::shared_ptr<Texture>& mainTexture() const { return mainTexture_; }
    void setMainTexture(std::shared_ptr<Texture> texture) { mainTexture_ = std::move(texture); }
    // A texture by its shader property name; "_MainTex" is the main texture. Null (or an
    // empty name) clears the property.
    void setTexture(std::string_view name, std::shared_ptr<Texture> texture) {
        if (name == MAIN_TEXTURE) {
            mainTexture_ = std::move(texture);
        } else if (texture) {
            textures_[std::string(name)] = std::move(texture);
        } else if (auto it = textures_.find(name); it != textures_.end()) {
            textures_.erase(it);
        }
    }
    // Null when the property holds no texture.
    std::shared_ptr<Texture> getTexture(std::string_view name) const {
        if (name == MAIN_TEXTURE) return mainTexture_;
        auto it = textures_.find(name);
        return it == textures_.end() ? nullptr : it->second;
    }
    int renderQueue() const { return renderQueue_; }
    void setRenderQueue(int queue) { renderQueue_ = queue; }

private:
    std::string shader_;
    Color color_;
    std::shared_ptr<Texture> mainTexture_;
    std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures_;
    int renderQueue_ = 2000;
};

}  // namespace engine
