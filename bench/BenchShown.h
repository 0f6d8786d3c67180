#pragma once

// A document shown in an offscreen view as the program's canvas shows it.

#include "canvas/scene/DocScene.h"
#include "canvas/scene/DocView.h"
#include "zurDI/ZurDoc.h"

#include <memory>

struct Shown {
    DocView view;
    DocScene scene;
    explicit Shown(const std::shared_ptr<ZurDoc>& doc)
        : scene(doc, &view)
    {
        view.resize(1200, 900);
        view.setScene(&scene);
        view.show();
        scene.syncFromDoc({});
    }
    ~Shown() { view.setScene(nullptr); }
    // Reads the document again and paints it whole.
    void draw()
    {
        scene.syncFromDoc({});
        view.grab();
    }
};
