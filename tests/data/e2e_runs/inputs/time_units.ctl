# Times in seconds (T_UNIT s) while the output time unit is ms: the
# intervals, the corridor files and the simulation file are in seconds.
# The force corridor starts 5 ms after the interval, which moves t_min.
BEGIN GLOBAL_PARAMETERS
K 2
D_MIN 0.02
D_MAX 0.2
K_V 1
K_G 1
K_P 1
G_V 1
G_G 1
G_P 1
G_1 0.5
G_2 0.5
INT_MIN 0.8
A_THRES 0.05
B_THRES 0.05
A_EVAL 0.1
MIN_NORM 0.0
OUTPUT_FORMAT E
T_MIN/T_MAX x x
a_0/b_0 0.1 0.5
a_sigma/b_sigma 0 0
Y_NORM extremum
PreT_LC/PostT_LC 0.1 0.1
ISONAME_1-2/11-12 y y
B_DELTA_END 0
FONT_SMALL small
FONT_LARGE medium
DES_MOD Sled model v2
DES_GLO Frontal sled tests
WF_NORM yes
T_UNIT s
END GLOBAL_PARAMETERS
BEGIN LOADCASE
  NAM_LC Frontal_s
  DES_LC Frontal sled, simulation in seconds
  WF_LC 0.5
  BEGIN DATAFILES
    test1.tab mm-kg-ms y 0.0
    test2.tab mm-kg-ms y 0.0
    sim_s.tab mm-kg-s y 0.0
  END DATAFILES
  BEGIN SIGNALS
    11CHST0000H3DSXA 0.5 42 0.010 0.050 x x x x x x x chest_corridor_s.xy x x x x
    11FEMRLE00H3FOZA 0.5 extremum 0.015 0.045 x x x x x x x femur_corridor_s.xy x x x x
  END SIGNALS
END LOADCASE

BEGIN LOADCASE
  NAM_LC Sled_ISO_s
  DES_LC Biofidelity, corridors in seconds
  METHOD ISO9790
  WF_LC 0.5
  BEGIN DATAFILES
    test1.tab mm-kg-ms y 0.0
    test2.tab mm-kg-ms y 0.0
  END DATAFILES
  BEGIN SIGNALS
    11CHST0000H3DSXA 0.5 corridor 0 0.060 x x x x x x x iso_chest_corridor_s.xy x x x x
    11PELV0000H3ACXA 0.5 peak 0.010 0.040 x x x x x x x iso_pelvis_window_s.xy x x x x
  END SIGNALS
END LOADCASE
