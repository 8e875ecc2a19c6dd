# zav3ctl: backup, restore and verify: the backup folder, its manifest and its checks.
list(APPEND ZAV_CLI_SOURCES
  src/cli/backup/backup_check.cpp
  src/cli/backup/backup_commands.cpp
  src/cli/backup/backup_folder.cpp
  src/cli/backup/backup_manifest.cpp
  src/cli/backup/checksum_line.cpp
  src/cli/backup/restore_commands.cpp
)
