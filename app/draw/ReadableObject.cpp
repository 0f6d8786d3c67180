/*
 * Passes the parent to DrawObject and keeps the destructor out of line.
 */
#include "draw/ReadableObject.h"

ReadableObject::ReadableObject(QGraphicsItem* parent) : DrawObject(parent) {}

ReadableObject::~ReadableObject() = default;
