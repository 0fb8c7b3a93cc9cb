#pragma once
// The published properties of the platform's controls by their class-library names: a
// control class lists the names it publishes, in its order, and takes each entry with the
// class library's type, default and stored rule (Left, Top, Width and Height always written;
// Color only without ParentColor, Font only without ParentFont, ShowHint only without
// ParentShowHint; an empty text, a nil reference, a value at its default not written).
#include <initializer_list>
#include <string>

#include "platform/Streaming.h"

namespace platform {

class TControl;

// The entry for Name of control C, appended to L. A class whose default differs from the
// class library's changes it on the entry returned. A name the control's class does not have
// is a programming error (std::logic_error).
TPropInfo& PublishProperty(TPropertyList& L, TControl& C, const std::string& Name);
void PublishProperties(TPropertyList& L, TControl& C, std::initializer_list<const char*> Names);

// The names the class library's standard controls publish, beside Left, Top, Width, Height.
void PublishEditProperties(TPropertyList& L, TControl& C);      // TEdit
void PublishPanelProperties(TPropertyList& L, TControl& C);     // TPanel
void PublishComboProperties(TPropertyList& L, TControl& C);     // TComboBox
void PublishListBoxProperties(TPropertyList& L, TControl& C);   // TListBox

// Registers the platform's control classes for reading (TPanel, TEdit, TButton...); runs once.
void RegisterPlatformClasses();

}  // namespace platform
