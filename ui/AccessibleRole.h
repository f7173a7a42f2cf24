#pragma once
// What a control is to a screen reader. Each control class names its own;
// the window host maps them onto the platform's roles.
enum class AccessibleRole {
    Graphic,
    Grouping,
    PushButton,
    CheckButton,
    RadioButton,
    PageTab,
    PageTabList,
    Link,
    StaticText,
    Text,
    ProgressBar,
    TitleBar,
    ScrollBar,
    Slider,
    ComboBox,
    List,
};
