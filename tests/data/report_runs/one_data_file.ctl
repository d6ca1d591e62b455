# A loadcase of the default method with a single data file: the METHOD
# ISO9790 line lets the DATAFILES block hold one file, the METHOD ZELK line
# after it rates the loadcase by the default method. The one file is both the
# test of the "_exp" view and the simulation of the "_res" view.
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
ISONAME_1-2/11-12 n n
B_DELTA_END 0
FONT_SMALL small
FONT_LARGE medium
DES_MOD Sled model v2
DES_GLO Frontal sled tests
WF_NORM yes
T_UNIT ms
END GLOBAL_PARAMETERS

BEGIN LOADCASE
  NAM_LC Single
  DES_LC One test file, rated by the default method
  WF_LC 1.0
  METHOD ISO9790
  BEGIN DATAFILES
    test1.tab mm-kg-ms n 0.0
  END DATAFILES
  METHOD ZELK
  BEGIN SIGNALS
# name           weight y_norm t_min t_max g_v g_g g_p g_1 g_2 a_0 b_0 corridor a_sigma b_sigma d_min d_max
    11CHST0000H3DSXA 0.5 42 10 50 x x x x x x x NOTSPEC x x x x
    11FEMRLE00H3FOZA 0.5 extremum 15 45 x x x x x x x NOTSPEC x x x x
  END SIGNALS
END LOADCASE
