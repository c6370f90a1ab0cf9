# Precompiled headers for the targets that include the heaviest third-party headers (Qt Widgets,
# CLI11, GoogleTest): parsing them again in every unit was most of the build time.
option(TOLVAN_PCH "Precompile the heavy third-party headers" ON)

set(TOLVAN_PCH_QT <QApplication> <QComboBox> <QDialog> <QGridLayout> <QHBoxLayout> <QLabel> <QLineEdit>
    <QPushButton> <QRadioButton> <QString> <QTimer> <QVBoxLayout> <QWidget>)
set(TOLVAN_PCH_TEST <gmock/gmock.h> <gtest/gtest.h>)

function(tolvan_precompile target)
  if(TOLVAN_PCH)
    target_precompile_headers(${target} PRIVATE ${ARGN})
  endif()
endfunction()
