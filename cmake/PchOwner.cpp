// The one source of a target that only owns a precompiled header (cmake/EngineTarget.cmake).
