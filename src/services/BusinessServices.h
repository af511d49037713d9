#pragma once

// The one place from which screens and services obtain the business objects
// (facades ending in BF, business actions in BA, some data classes in DB).
// Each accessor returns the single object of its class, created on its first
// call and kept until the program ends; nothing frees, resets or replaces it.
// A new service adds its accessor here, for example
//     inline TKeoBF *KeoBFInstance() { return ServiceInstance<TKeoBF>(); }

template <typename T> T *ServiceInstance()
{
    // Never freed: screens may call a service while the program closes.
    static T *const instance = new T();
    return instance;
}
